/** The last segment of a path after "/" or "\", or the whole path when that segment is empty. */
export function path_basename(path: string): string {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  const last = path.slice(cut + 1);
  return last === "" ? path : last;
}
