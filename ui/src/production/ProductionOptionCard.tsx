import { Check } from "lucide-react";

export interface ProductionOptionCardProps {
  group: string;
  id: string;
  label: string;
  description?: string;
  selected: boolean;
  compact?: boolean;
  onSelect: (id: string) => void;
}

/** One choice of a radio group, drawn as a card; choosing it reports its id. */
export function ProductionOptionCard({ group, id, label, description, selected, compact, onSelect }: ProductionOptionCardProps) {
  return (
    <label className="production-option" data-selected={selected} data-compact={compact ? true : undefined}>
      <input
        type="radio"
        className="production-option-input"
        name={group}
        value={id}
        checked={selected}
        onChange={() => onSelect(id)}
      />
      <span className="production-option-text">
        <strong className="production-option-label">{label}</strong>
        {!compact && description ? <span className="production-option-description">{description}</span> : null}
      </span>
      <span className="production-option-indicator" aria-hidden="true">
        {selected ? <Check size={16} /> : null}
      </span>
    </label>
  );
}
