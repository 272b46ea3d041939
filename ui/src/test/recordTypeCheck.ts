// The check of TypeScript record types against the backend's key tables, as sonvira-record-keys prints
// them: the types are read with the TypeScript compiler's checker, so aliases, `extends`, `Omit<>` and
// inline object types count as what they resolve to. Nested records are compared key by key wherever
// they appear; a string-literal union standing for an enumeration must hold exactly its wire strings.
import path from "node:path";
import ts from "typescript";

export type KeyType =
  | { kind: "string"; enum?: string; values?: string[] }
  | { kind: "number" | "boolean" | "any" | "map" }
  | { kind: "list" | "nullable"; of: KeyType }
  | { kind: "record"; name: string };

export interface KeyTables {
  records: Record<string, { key: string; type: KeyType }[]>;
}

const describe_type = (type: KeyType): string => {
  switch (type.kind) {
    case "list":
      return `${describe_type(type.of)}[]`;
    case "nullable":
      return `${describe_type(type.of)} | null`;
    case "record":
      return type.name;
    case "string":
      return type.enum ?? "string";
    default:
      return type.kind;
  }
};

/** Compares the key tables with the exported types of one TypeScript file; answers one line per fault. */
export function record_type_faults(tables: KeyTables, recordsFile: string, backendOnly: ReadonlySet<string>): string[] {
  const program = ts.createProgram([recordsFile], {
    strict: true,
    noEmit: true,
    target: ts.ScriptTarget.ES2022,
    // Record types need only the language's own utility types.
    lib: ["lib.es5.d.ts"],
    types: [],
  });
  const checker = program.getTypeChecker();
  const source = program.getSourceFile(recordsFile);
  if (!source) return [`${recordsFile} does not read`];
  const exported = new Map<string, ts.Type>();
  for (const symbol of checker.getExportsOfModule(checker.getSymbolAtLocation(source)!)) {
    if (symbol.flags & (ts.SymbolFlags.Interface | ts.SymbolFlags.TypeAlias)) {
      exported.set(symbol.name, checker.getDeclaredTypeOfSymbol(symbol));
    }
  }
  const faults: string[] = [];
  const compared = new Map<ts.Type, Set<string>>();
  const text = (type: ts.Type) => checker.typeToString(type);
  const parts = (type: ts.Type) => (type.isUnion() ? type.types : [type]);
  const is_string_like = (type: ts.Type) => parts(type).every((part) => part.flags & ts.TypeFlags.StringLike);
  const literal_values = (type: ts.Type): string[] | null => {
    const values = parts(type).map((part) => (part.isStringLiteral() ? part.value : null));
    return values.every((value) => value !== null) ? (values as string[]) : null;
  };

  const compare_record = (name: string, type: ts.Type, where: string) => {
    const table = tables.records[name];
    if (!table) {
      faults.push(`${where}: the backend has no key table ${name}`);
      return;
    }
    // A type met twice (a named interface nested in several records) is compared, and reported, once.
    const seen = compared.get(type) ?? new Set<string>();
    if (seen.has(name)) return;
    seen.add(name);
    compared.set(type, seen);
    const properties = new Map(checker.getPropertiesOfType(type).map((property) => [property.name, property]));
    for (const { key, type: keyType } of table) {
      const property = properties.get(key);
      if (!property) {
        faults.push(`${where}: key \`${key}\` of the backend's ${name} is missing`);
        continue;
      }
      compare(keyType, checker.getNonNullableType(checker.getTypeOfSymbol(property)), checker.getTypeOfSymbol(property), `${where}.${key}`);
    }
    for (const key of properties.keys()) {
      if (!table.some((entry) => entry.key === key)) faults.push(`${where}: key \`${key}\` is in no key table of ${name}`);
    }
  };

  // `whole` is the declared type (optional keys give undefined, which says nothing about the JSON), `type`
  // the same without null and undefined.
  const compare = (expected: KeyType, type: ts.Type, whole: ts.Type, where: string) => {
    const nullable = parts(whole).some((part) => part.flags & ts.TypeFlags.Null);
    if (expected.kind === "nullable") {
      if (!nullable) faults.push(`${where}: the backend writes ${describe_type(expected)}, the type has no null`);
      compare(expected.of, type, type, where);
      return;
    }
    if (nullable && expected.kind !== "any") {
      faults.push(`${where}: the backend writes ${describe_type(expected)}, never null, the type is ${text(whole)}`);
    }
    const wrong = () => faults.push(`${where}: the backend writes ${describe_type(expected)}, the type is ${text(type)}`);
    switch (expected.kind) {
      case "any":
        return;
      case "string": {
        if (!is_string_like(type)) return wrong();
        const values = literal_values(type);
        if (values && expected.values) {
          const missing = expected.values.filter((value) => !values.includes(value));
          const extra = values.filter((value) => !expected.values!.includes(value));
          if (missing.length + extra.length > 0) {
            faults.push(`${where}: ${expected.enum} lacks ${JSON.stringify(missing)}, has no ${JSON.stringify(extra)}`);
          }
        } else if (values) {
          wrong();
        }
        return;
      }
      case "number":
        if (!parts(type).every((part) => part.flags & ts.TypeFlags.NumberLike)) wrong();
        return;
      case "boolean":
        if (!parts(type).every((part) => part.flags & ts.TypeFlags.BooleanLike)) wrong();
        return;
      case "map": {
        const index = checker.getIndexInfosOfType(type);
        const ok =
          index.length === 1 &&
          index[0].keyType.flags & ts.TypeFlags.String &&
          is_string_like(index[0].type) &&
          checker.getPropertiesOfType(type).length === 0;
        if (!ok) wrong();
        return;
      }
      case "list":
        if (!checker.isArrayType(type)) return wrong();
        {
          const element = checker.getTypeArguments(type as ts.TypeReference)[0];
          compare(expected.of, checker.getNonNullableType(element), element, `${where}[]`);
        }
        return;
      case "record":
        if (!(type.flags & ts.TypeFlags.Object) || checker.isArrayType(type)) return wrong();
        // The file's own type of that name is compared under its name.
        if (exported.get(expected.name) !== type) compare_record(expected.name, type, where);
        return;
    }
  };

  const reached = new Set<string>();
  const collect = (type: KeyType) => {
    if (type.kind === "record") reached.add(type.name);
    if (type.kind === "list" || type.kind === "nullable") collect(type.of);
  };
  // Every exported type is compared under its own name, so that its faults are named after it.
  const named = Object.entries(tables.records).filter(([name]) => exported.has(name));
  for (const [name] of named) compare_record(name, exported.get(name)!, name);
  for (const [, table] of named) for (const entry of table) collect(entry.type);
  for (const name of Object.keys(tables.records)) {
    if (!exported.has(name) && !reached.has(name) && !backendOnly.has(name)) {
      faults.push(`${name}: the backend's record has no type in ${path.basename(recordsFile)}`);
    }
  }
  // The enumerations' own types, where the file names one after the backend's enumeration.
  const enums = new Map<string, string[]>();
  const collect_enums = (type: KeyType) => {
    if (type.kind === "string" && type.enum && type.values) enums.set(type.enum, type.values);
    if (type.kind === "list" || type.kind === "nullable") collect_enums(type.of);
  };
  for (const table of Object.values(tables.records)) for (const entry of table) collect_enums(entry.type);
  for (const [name, values] of enums) {
    const type = exported.get(name);
    const literals = type ? literal_values(type) : null;
    if (type && (!literals || [...literals].sort().join() !== [...values].sort().join())) {
      faults.push(`${name}: the backend's values are ${JSON.stringify(values)}, the type is ${text(type)}`);
    }
  }
  return faults;
}

