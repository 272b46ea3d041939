/** The texts of one dictionary family in both languages; Russian must hold exactly the English keys. */
export interface TextFamily<K extends string> {
  en: Readonly<Record<K, string>>;
  ru: Readonly<Record<K, string>>;
}

/**
 * Declares a family. The English table fixes the key set; the Russian table is checked against it
 * by the compiler (a missing or an extra key is a type error), and a test checks the placeholders.
 */
export function defineFamily<K extends string>(family: {
  en: Record<K, string>;
  ru: Record<NoInfer<K>, string>;
}): TextFamily<K> {
  return family;
}
