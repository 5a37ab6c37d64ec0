// The erase dialog over the results view. A stand-in for now: it confirms a
// selection with every switch at its default and no kept sites.
import type { MultiScan } from '../records';
import type { EraseSelection } from './eraseSelection';

export interface EraseDialogProps {
  scan: MultiScan;
  onCancel: () => void;
  onConfirm: (selection: EraseSelection) => void;
}

export default function EraseDialog({ onCancel, onConfirm }: EraseDialogProps) {
  const confirm = () =>
    onConfirm({
      history: true,
      cookies_third_party: true,
      cookies_first_party: true,
      search_history: true,
      autofill: true,
      saved_logins: false,
      keep_signed_in_hosts: [],
    });
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40">
      <div role="dialog" aria-modal="true" aria-label="Customize your erase" className="rounded-2xl bg-white p-6">
        <h2 className="text-lg font-semibold">Customize your erase</h2>
        <div className="mt-4 flex gap-3">
          <button type="button" onClick={onCancel} className="rounded-full border border-line px-4 py-2 text-sm">
            Cancel
          </button>
          <button type="button" onClick={confirm} className="rounded-full bg-brand px-4 py-2 text-sm text-white">
            ERASE SELECTED →
          </button>
        </div>
      </div>
    </div>
  );
}
