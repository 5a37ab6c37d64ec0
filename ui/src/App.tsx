export default function App() {
  return <div className="min-h-screen bg-soft text-fg">Corvane</div>;
}
