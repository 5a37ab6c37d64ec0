// Shown on the results view after the erase dialog is confirmed. The program
// has no erase operation yet, so the confirmed choice reaches nothing; this
// says so plainly instead of letting the closed dialog look like a finished
// erase.
export default function EraseNotice({ onDismiss }: { onDismiss: () => void }) {
  return (
    <div className="pointer-events-none fixed inset-x-0 bottom-6 z-40 flex justify-center px-4">
      <div
        role="status"
        data-testid="erase-notice"
        className="pointer-events-auto flex max-w-xl items-start gap-3 rounded-2xl border border-line bg-white px-5 py-4 shadow-xl"
      >
        <span aria-hidden="true" className="text-lg">
          ⓘ
        </span>
        <div className="min-w-0 flex-1 text-sm">
          <p className="font-semibold text-fg">Nothing was erased.</p>
          <p className="mt-0.5 text-mute">
            Erasing is not available in this version of Corvane. Your browser data has not been changed.
          </p>
        </div>
        <button
          type="button"
          onClick={onDismiss}
          className="shrink-0 rounded-full border border-line px-3 py-1 text-xs font-semibold text-fg transition-colors hover:bg-soft"
        >
          Dismiss
        </button>
      </div>
    </div>
  );
}
