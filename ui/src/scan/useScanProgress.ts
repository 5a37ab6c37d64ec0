// Listens to the native "scan-progress" events for as long as the component
// that uses it is mounted, and folds them into the progress state.
//
// `ready` settles once the listener registration has answered, whether it
// succeeded or failed: a scan waits for it so that no event of its own is
// missed, and runs without progress when registration failed. Each event gets
// a sequence number from a counter that lives as long as the hook and is
// never reset (the first event gets 1).
import { useCallback, useEffect, useReducer, useRef, useState } from 'react';
import { listen } from '../bridge';
import type { ScanProgress } from '../records';
import { initialProgressState, scanProgressReducer, type ProgressState } from './progress';

export const SCAN_PROGRESS_EVENT = 'scan-progress';

export interface ScanProgressHook {
  state: ProgressState;
  ready: Promise<void>;
  resetScanProgress: () => void;
}

function deferred(): { promise: Promise<void>; resolve: () => void } {
  let resolve!: () => void;
  const promise = new Promise<void>((r) => {
    resolve = r;
  });
  return { promise, resolve };
}

export function useScanProgress(): ScanProgressHook {
  const [state, dispatch] = useReducer(scanProgressReducer, initialProgressState);
  const [registration] = useState(deferred);
  const sequence = useRef(0);

  useEffect(() => {
    let active = true;
    let unlisten: (() => void) | null = null;

    listen<ScanProgress>(SCAN_PROGRESS_EVENT, (payload) => {
      if (!active) return;
      sequence.current += 1;
      dispatch({ type: 'event', ev: payload, key: sequence.current });
    }).then(
      (fn) => {
        if (active) {
          unlisten = fn;
          registration.resolve();
        } else {
          // Unmounted before the registration answered: remove it at once.
          fn();
        }
      },
      () => {
        if (active) registration.resolve();
      },
    );

    return () => {
      active = false;
      if (unlisten) unlisten();
      unlisten = null;
    };
  }, [registration]);

  const resetScanProgress = useCallback(() => dispatch({ type: 'reset' }), []);

  return { state, ready: registration.promise, resetScanProgress };
}
