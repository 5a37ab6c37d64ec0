// Small text helpers shared by the results view and its sections: cutting a
// text to a length, byte sizes in binary units, and a short form of a
// project folder.

/**
 * A text of at most `n` UTF-16 code units is returned as it is; a longer one
 * becomes its first n − 1 code units followed by "…" (n in all).
 */
export function truncateText(text: string, n: number): string {
  if (text.length <= n) return text;
  return text.slice(0, Math.max(0, n - 1)) + '…';
}

const KB = 1024;
const MB = 1024 * 1024;
const GB = 1024 * 1024 * 1024;

/** Bytes as "B", whole "KB" or "MB", or "GB" with one decimal (halves up). */
export function formatBytes(bytes: number): string {
  if (bytes < KB) return `${bytes} B`;
  if (bytes < MB) return `${Math.round(bytes / KB)} KB`;
  if (bytes < GB) return `${Math.round(bytes / MB)} MB`;
  return `${(Math.round((bytes / GB) * 10) / 10).toFixed(1)} GB`;
}

/**
 * "—" for no project; a path of at most two folders as it is; a longer one
 * as ".../" followed by its last two folders.
 */
export function shortenProject(project: string | null | undefined): string {
  if (!project) return '—';
  const pieces = project.split('/').filter((p) => p !== '');
  if (pieces.length <= 2) return project;
  return '.../' + pieces.slice(-2).join('/');
}
