// One statistic card: a label, a large figure (counted up when it is a
// number) and a caption. The figure's colour follows the tone; a danger
// figure pulses. The card rises in after `delay` ms.
import CountUp from './CountUp';
import type { StatTone } from './dashboardData';

export interface StatCardProps {
  label: string;
  value: number | string;
  caption: string;
  tone?: StatTone;
  delay?: number;
  /** Stable name of the figure for tests and automation. */
  name?: string;
}

const valueTone: Record<StatTone, string> = {
  danger: 'text-brand motion-safe:animate-danger-text',
  warn: 'text-warn',
  default: 'text-fg',
};

export default function StatCard({ label, value, caption, tone = 'default', delay = 0, name }: StatCardProps) {
  return (
    <div
      data-stat={name}
      data-tone={tone}
      className="rounded-2xl border border-line/70 bg-white p-4 transition-[translate,border-color,box-shadow] duration-200 hover:-translate-y-0.5 hover:border-brand/30 hover:shadow-lg hover:shadow-brand/10 motion-safe:animate-stagger-rise"
      style={{ animationDelay: `${delay}ms` }}
    >
      <p className="text-[10px] font-semibold tracking-[0.14em] text-mute uppercase">{label}</p>
      <p className={`display-num mt-1 inline-block text-3xl ${valueTone[tone]}`}>
        {typeof value === 'number' ? <CountUp to={value} delay={delay + 300} /> : value}
      </p>
      <p className="mt-1 text-xs text-mute">{caption}</p>
    </div>
  );
}
