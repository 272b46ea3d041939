/** The last segment of a path after "/" or "\", or the whole path when that segment is empty. */
export function path_basename(path: string): string {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  const last = path.slice(cut + 1);
  return last === "" ? path : last;
}

/**
 * The cleaned stem a default file name is built from: every run of characters other than ASCII letters,
 * digits, "_", "-" and the Russian letters becomes one "-", "-" is stripped at both ends, and the result is
 * cut to `limit` characters; `fallback` when nothing is left.
 */
export function clean_file_stem(name: string, fallback: string, limit = Number.POSITIVE_INFINITY): string {
  const stem = name
    .replace(/[^A-Za-z0-9_\-а-яА-ЯёЁ]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, limit);
  return stem === "" ? fallback : stem;
}
