// Counts are shown with the digit grouping of the user's locale.

const grouping = new Intl.NumberFormat(undefined);

export function formatCount(n: number): string {
  return grouping.format(n);
}
