import { ProductionOptionCard } from "./ProductionOptionCard";

export interface ProductionStepOption {
  id: string;
  label: string;
  description: string;
}

export interface ProductionOptionStepProps {
  eyebrow: string;
  title: string;
  body: string;
  columns: 2 | 3 | 4;
  options: readonly ProductionStepOption[];
  selected: string | null;
  onSelect: (id: string) => void;
}

/** A wizard step that asks one question with a grid of option cards. */
export function ProductionOptionStep({ eyebrow, title, body, columns, options, selected, onSelect }: ProductionOptionStepProps) {
  return (
    <section className="production-step">
      <ProductionStepHeader eyebrow={eyebrow} title={title} body={body} />
      <div className="production-option-grid" data-columns={columns} role="radiogroup" aria-label={title}>
        {options.map((option) => (
          <ProductionOptionCard
            key={option.id}
            group={title}
            id={option.id}
            label={option.label}
            description={option.description}
            selected={option.id === selected}
            onSelect={onSelect}
          />
        ))}
      </div>
    </section>
  );
}

export function ProductionStepHeader({ eyebrow, title, body }: { eyebrow: string; title: string; body: string }) {
  return (
    <header className="production-step-header">
      <p className="production-step-eyebrow">{eyebrow}</p>
      <h3 className="production-step-title">{title}</h3>
      <p className="production-step-body">{body}</p>
    </header>
  );
}
