export function App() {
  return (
    <main className="app-frame">
      <h1>Sonvira</h1>
    </main>
  );
}
