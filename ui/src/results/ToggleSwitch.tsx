// An on/off switch: a button of role "switch" whose click reports the
// opposite of its state.
export interface ToggleSwitchProps {
  on: boolean;
  onChange: (next: boolean) => void;
  ariaLabel: string;
}

export default function ToggleSwitch({ on, onChange, ariaLabel }: ToggleSwitchProps) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      aria-label={ariaLabel}
      onClick={() => onChange(!on)}
      className={`relative h-7 w-12 shrink-0 rounded-full transition-colors duration-200 ${on ? 'bg-brand' : 'bg-soft-2'}`}
    >
      <span
        aria-hidden="true"
        className="absolute top-0.5 h-6 w-6 rounded-full bg-white shadow transition-[left] duration-200"
        style={{ left: on ? 22 : 2 }}
      />
    </button>
  );
}
