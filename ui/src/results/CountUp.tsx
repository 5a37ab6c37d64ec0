// A number that counts up from 0 to `to` (ease-out cubic over `dur` ms,
// starting `delay` ms after it is shown), grouped by the user's locale. The
// final value is also given to assistive technology, which would otherwise
// read a passing figure.
import { useEffect, useState } from 'react';
import { formatCount } from '../lib/formatCount';
import { easeOutCubic } from './scoreModel';

export interface CountUpProps {
  to: number;
  delay?: number;
  dur?: number;
}

export default function CountUp({ to, delay = 0, dur = 1400 }: CountUpProps) {
  const [shown, setShown] = useState(0);

  useEffect(() => {
    setShown(0);
    let frame = 0;
    let t0: number | null = null;
    const step = (now: number) => {
      if (t0 === null) t0 = now;
      const p = dur > 0 ? Math.min(1, (now - t0) / dur) : 1;
      setShown(Math.round(to * easeOutCubic(p)));
      if (p < 1) frame = requestAnimationFrame(step);
    };
    const timer = setTimeout(() => {
      frame = requestAnimationFrame(step);
    }, delay);
    return () => {
      clearTimeout(timer);
      cancelAnimationFrame(frame);
    };
  }, [to, delay, dur]);

  return (
    <span data-value={to}>
      <span aria-hidden="true">{formatCount(shown)}</span>
      <span className="sr-only">{formatCount(to)}</span>
    </span>
  );
}
