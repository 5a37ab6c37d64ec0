// A small linear congruential generator. The same seed always gives the same
// sequence, so decorations drawn from it look the same on every start.

export function seededRandom(seed: number): () => number {
  let r = seed;
  return () => {
    r = (r * 9301 + 49297) % 233280;
    return r / 233280;
  };
}
