// A row of name × count chips under a heading, e.g. the categories found.
import { formatCount } from '../lib/formatCount';
import type { NameCount } from '../records';

export default function CountChips({ heading, pairs }: { heading: string; pairs: readonly NameCount[] }) {
  return (
    <div className="flex flex-wrap items-center gap-1.5 text-xs">
      <span className="mr-1 font-semibold text-mute">{heading}</span>
      {pairs.map(([name, count], i) => (
        <span key={i} className="rounded-full bg-soft px-2.5 py-0.5 text-fg">
          {`${name} ×${formatCount(count)}`}
        </span>
      ))}
    </div>
  );
}
