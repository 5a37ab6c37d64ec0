// Which rows of a blurred list the user has revealed, by position.
import { useCallback, useState } from 'react';

export function useRevealed(): {
  isRevealed: (i: number) => boolean;
  toggle: (i: number) => void;
  reveal: (i: number) => void;
} {
  const [revealed, setRevealed] = useState<ReadonlySet<number>>(() => new Set());
  const toggle = useCallback((i: number) => {
    setRevealed((prev) => {
      const next = new Set(prev);
      if (next.has(i)) next.delete(i);
      else next.add(i);
      return next;
    });
  }, []);
  const reveal = useCallback((i: number) => {
    setRevealed((prev) => (prev.has(i) ? prev : new Set(prev).add(i)));
  }, []);
  return { isRevealed: (i) => revealed.has(i), toggle, reveal };
}
