// The brand padlock badge: a red rounded square with a white padlock drawn on
// a 64-unit grid at 55 % of the badge's size. With `pulse` its shadow swells.

export interface LockBadgeProps {
  size?: number;
  pulse?: boolean;
}

export default function LockBadge({ size = 64, pulse = false }: LockBadgeProps) {
  const glyph = size * 0.55;
  return (
    <div
      className={`flex items-center justify-center rounded-2xl bg-linear-to-br from-brand to-brand-deep shadow-[0_20px_50px_-12px_rgb(185_28_28_/_0.55)] ${
        pulse ? 'motion-safe:animate-brand-pulse' : ''
      }`}
      style={{ width: size, height: size }}
      aria-hidden="true"
    >
      <svg width={glyph} height={glyph} viewBox="0 0 64 64" fill="none">
        <rect x="14" y="28" width="36" height="26" rx="6" fill="#fff" />
        <path d="M22 28 V22 A10 10 0 0 1 42 22 V28" stroke="#fff" strokeWidth="6" strokeLinecap="round" />
        <circle cx="32" cy="40" r="3.2" fill="#7f1d1d" />
        <rect x="30.6" y="40" width="2.8" height="6" rx="1" fill="#7f1d1d" />
      </svg>
    </div>
  );
}
