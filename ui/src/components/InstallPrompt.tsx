// The install dialog for a program started straight from its macOS disk
// image. It asks the native side once per page load; any answer other than
// true, including a rejection (the only answer this program gives, as it has
// no such command), keeps it hidden.
import { useEffect, useRef, useState } from 'react';
import { invoke } from '../bridge';

const INSTALL_FAILED = 'Install failed. You can drag Corvane to Applications manually.';

function DownloadIcon() {
  return (
    <svg width="30" height="30" viewBox="0 0 24 24" fill="none" stroke="#fff" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round" aria-hidden="true">
      <path d="M4 15v3a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-3" />
      <path d="M12 4v11" />
      <path d="M7.5 10.5 12 15l4.5-4.5" />
    </svg>
  );
}

export default function InstallPrompt() {
  const [shown, setShown] = useState(false);
  const [installing, setInstalling] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const asked = useRef(false);

  useEffect(() => {
    if (asked.current) return;
    asked.current = true;
    invoke<boolean>('is_running_from_dmg').then(
      (fromDiskImage) => setShown(fromDiskImage === true),
      () => setShown(false),
    );
  }, []);

  if (!shown) return null;

  const install = () => {
    setInstalling(true);
    setMessage(null);
    invoke('install_to_applications').then(
      () => {},
      (err: unknown) => {
        setInstalling(false);
        setMessage(typeof err === 'string' ? err : INSTALL_FAILED);
      },
    );
  };

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 backdrop-blur-sm">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="install-prompt-title"
        className="w-[420px] rounded-2xl bg-white p-7 text-center shadow-2xl"
      >
        <div className="mx-auto flex h-16 w-16 items-center justify-center rounded-2xl bg-linear-to-br from-brand to-brand-deep">
          <DownloadIcon />
        </div>
        <h2 id="install-prompt-title" className="mt-4 text-lg font-semibold">
          Install Corvane
        </h2>
        <p className="mt-2 text-sm text-mute">
          You're running Corvane straight from the disk image. Move it to your Applications folder so it stays after you
          eject the installer — and so launching is one click next time.
        </p>
        <button
          type="button"
          disabled={installing}
          onClick={install}
          className="mt-6 h-11 w-full rounded-full bg-brand text-sm font-semibold text-white transition-colors hover:bg-brand-hover disabled:opacity-60"
        >
          {installing ? 'Installing…' : 'Install & Launch'}
        </button>
        <button
          type="button"
          disabled={installing}
          onClick={() => setShown(false)}
          className="mt-2 h-9 w-full text-sm text-mute disabled:opacity-60"
        >
          Continue without installing
        </button>
        {message !== null && (
          <div role="alert" className="mt-4 rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-left text-xs text-red-700">
            {message}
          </div>
        )}
      </div>
    </div>
  );
}
