// The pill that shows or hides one blurred finding (a flagged address or prompt).
export function RevealButton({
  revealed,
  onToggle,
  testId,
}: {
  revealed: boolean;
  onToggle: () => void;
  testId: string;
}) {
  return (
    <button
      type="button"
      data-testid={testId}
      onClick={onToggle}
      className="shrink-0 rounded-full border border-line px-3 py-1 text-xs font-semibold transition-colors hover:border-brand/40"
    >
      {revealed ? 'Hide' : 'Reveal'}
    </button>
  );
}
