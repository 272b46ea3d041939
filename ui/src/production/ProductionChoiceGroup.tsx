import { ProductionOptionCard } from "./ProductionOptionCard";

export interface ProductionChoiceGroupProps {
  legend: string;
  name: string;
  options: readonly { id: string; label: string }[];
  selected: string | null;
  onSelect: (id: string) => void;
}

/** A short choice of compact cards under a legend. */
export function ProductionChoiceGroup({ legend, name, options, selected, onSelect }: ProductionChoiceGroupProps) {
  return (
    <fieldset className="production-choice-fieldset">
      <legend>{legend}</legend>
      <div className="production-option-grid" data-columns={options.length}>
        {options.map((option) => (
          <ProductionOptionCard
            key={option.id}
            group={name}
            id={option.id}
            label={option.label}
            selected={option.id === selected}
            compact
            onSelect={onSelect}
          />
        ))}
      </div>
    </fieldset>
  );
}
