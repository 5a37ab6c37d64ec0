// The page's host rules: the registrable domain of a host (with its own short
// list of two-label public suffixes) and the host of an address.

/** Public suffixes of two labels that count as one label, in this order. */
export const twoLabelSuffixes: readonly string[] = [
  'co.uk',
  'ac.uk',
  'gov.uk',
  'org.uk',
  'co.jp',
  'ne.jp',
  'or.jp',
  'co.kr',
  'com.au',
  'net.au',
  'org.au',
  'com.br',
  'co.in',
  'co.nz',
  'co.za',
  'com.sg',
  'com.hk',
];

const suffixSet = new Set(twoLabelSuffixes);

/**
 * The site a host belongs to: lower-cased, one leading "www." removed, then
 * its last two labels, or its last three when the last two are one of
 * `twoLabelSuffixes`. A host of one label is returned as it is.
 */
export function registrableDomain(host: string): string {
  let h = host.toLowerCase();
  if (h.startsWith('www.')) h = h.slice(4);
  const pieces = h.split('.');
  if (pieces.length < 2) return h;
  const pair = pieces.slice(-2).join('.');
  if (suffixSet.has(pair) && pieces.length >= 3) return pieces.slice(-3).join('.');
  return pair;
}

/**
 * The host of an address without one leading "www.". An address that does
 * not parse is read as plain text: a leading http:// or https:// and one
 * "www." are removed and the text before the first "/" is the host (its
 * letter case kept). An address with an empty host (a local file) gives "".
 */
export function hostFromUrl(url: string): string {
  let parsed: URL | null = null;
  try {
    parsed = new URL(url);
  } catch {
    parsed = null;
  }
  if (parsed !== null) return parsed.hostname.replace(/^www\./, '');
  let rest = url.replace(/^https?:\/\//, '');
  rest = rest.replace(/^www\./, '');
  const slash = rest.indexOf('/');
  return slash === -1 ? rest : rest.slice(0, slash);
}
