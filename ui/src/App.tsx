// The page's root: holds all of its state, shows one of the three views
// (welcome, scanning, results) and runs the scan. The progress listener is
// registered once for the page's life, not per scan.
import { useCallback, useRef, useState } from 'react';
import { invoke } from './bridge';
import InstallPrompt from './components/InstallPrompt';
import ScanningScreen from './components/ScanningScreen';
import TitleBar from './components/TitleBar';
import WelcomeScreen from './components/WelcomeScreen';
import type { AiHistoryReport, ClassifyResult, MultiScan, PromptScanResult } from './records';
import EraseDialog from './results/EraseDialog';
import EraseNotice from './results/EraseNotice';
import type { EraseSelection } from './results/eraseSelection';
import ResultsDashboard from './results/ResultsDashboard';
import { browserTiming, runScanFlow } from './scan/scanFlow';
import { useScanProgress } from './scan/useScanProgress';

export type View = 'welcome' | 'scanning' | 'results';

export default function App() {
  const [view, setView] = useState<View>('welcome');
  const [scan, setScan] = useState<MultiScan | null>(null);
  const [score, setScore] = useState<number | null>(null);
  const [urlClassification, setUrlClassification] = useState<ClassifyResult | null>(null);
  const [aiHistory, setAiHistory] = useState<AiHistoryReport | null>(null);
  const [aiPrompts, setAiPrompts] = useState<PromptScanResult | null>(null);
  const [eraseOpen, setEraseOpen] = useState(false);
  // The last confirmed erase choice. No command erases browser data yet, so
  // the selection is kept and reaches nothing; the results view then says
  // plainly that nothing was erased.
  const [lastEraseSelection, setLastEraseSelection] = useState<EraseSelection | null>(null);
  void lastEraseSelection;
  const [eraseNoticeShown, setEraseNoticeShown] = useState(false);
  const [scanFinished, setScanFinished] = useState(false);
  // The scan stopped on a rejected scan_browsers or privacy_score call. The
  // rejection's text is not shown; the scanning view offers the way back.
  const [scanFailed, setScanFailed] = useState(false);

  const { state: progress, ready, resetScanProgress } = useScanProgress();
  // Only the newest scan may store its outcome.
  const scanRun = useRef(0);

  const startScan = useCallback(() => {
    const run = ++scanRun.current;
    setScanFinished(false);
    setScanFailed(false);
    resetScanProgress();
    setView('scanning');

    runScanFlow({
      invoke,
      nextFrame: browserTiming.nextFrame,
      sleep: browserTiming.sleep,
      ready,
      onScanCallsDone: () => {
        if (run === scanRun.current) setScanFinished(true);
      },
    }).then(
      (results) => {
        if (run !== scanRun.current) return;
        setScan(results.scan);
        setScore(results.score);
        setUrlClassification(results.urlClassification);
        setAiHistory(results.aiHistory);
        setAiPrompts(results.aiPrompts);
        setView('results');
      },
      () => {
        if (run !== scanRun.current) return;
        setScanFailed(true);
      },
    );
  }, [ready, resetScanProgress]);

  const backToWelcome = useCallback(() => {
    scanRun.current += 1;
    setScanFailed(false);
    setView('welcome');
  }, []);

  const onRescan = useCallback(() => {
    setEraseNoticeShown(false);
    setView('welcome');
    setScan(null);
    setScore(null);
    setUrlClassification(null);
    setAiHistory(null);
    setAiPrompts(null);
  }, []);

  const onConfirmErase = useCallback((selection: EraseSelection) => {
    setLastEraseSelection(selection);
    setEraseOpen(false);
    setEraseNoticeShown(true);
  }, []);

  return (
    <div className="flex min-h-screen flex-col bg-soft text-fg">
      <InstallPrompt />
      <TitleBar />
      <main className="flex-1">
        {view === 'welcome' && <WelcomeScreen onBegin={startScan} />}
        {view === 'scanning' && (
          <ScanningScreen ready={scanFinished} progress={progress} failed={scanFailed} onBack={backToWelcome} />
        )}
        {view === 'results' && scan !== null && score !== null && (
          <ResultsDashboard
            scan={scan}
            score={score}
            urlClassification={urlClassification}
            aiHistory={aiHistory}
            aiPrompts={aiPrompts}
            onErase={() => setEraseOpen(true)}
            onRescan={onRescan}
          />
        )}
      </main>
      {view === 'results' && eraseNoticeShown && !eraseOpen && (
        <EraseNotice onDismiss={() => setEraseNoticeShown(false)} />
      )}
      {eraseOpen && scan !== null && (
        <EraseDialog scan={scan} onCancel={() => setEraseOpen(false)} onConfirm={onConfirmErase} />
      )}
    </div>
  );
}
