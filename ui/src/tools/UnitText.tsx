import { unit_runs } from "../i18n/units";

/** A label whose unit texts keep their case when the label's style draws it in capitals. */
export function UnitText({ text }: { text: string }) {
  return (
    <>
      {unit_runs(text).map((run, index) =>
        run.unit ? (
          <span key={index} className="unit-text">
            {run.text}
          </span>
        ) : (
          run.text
        ),
      )}
    </>
  );
}
