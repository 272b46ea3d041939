/** The brand mark at the top of the sidebar: three bars and a melody stroke, then the name. */
export function BrandMark() {
  return (
    <div className="brand">
      <span className="brand-mark" aria-hidden="true">
        <svg className="brand-glyph" viewBox="0 0 256 256" focusable="false" aria-hidden="true">
          <rect data-beat="son" x="45" y="66" width="48" height="128" rx="18" />
          <rect data-beat="vi" x="104" y="38" width="48" height="156" rx="18" />
          <rect data-beat="ra" x="163" y="78" width="48" height="116" rx="18" />
          <path data-resonance="melody" d="M40 168 C 84 120, 112 196, 150 142 S 204 104, 218 128" pathLength="230" />
        </svg>
      </span>
      <span className="brand-name" aria-hidden="true">
        <span>Son</span>
        <span>Vi</span>
        <span>Ra</span>
      </span>
      <span className="visually-hidden">Sonvira</span>
    </div>
  );
}
