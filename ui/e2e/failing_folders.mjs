// Folders where a save fails for a real reason the system gives: one that does not exist, one on a read-only
// file system, one on a full one and one that refuses new files (immutable, EPERM). The file systems are
// small tmpfs mounts, which needs root (the journeys run as root; a folder's permission bits alone would not
// stop root from writing, the immutable flag does).
import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";

function mount(target, options) {
  mkdirSync(target, { recursive: true });
  execFileSync("mount", ["-t", "tmpfs", "-o", options, "tmpfs", target], { stdio: "pipe" });
}

/**
 * Makes the four folders under `root`: { missing, readOnly, full, locked, unmount, contents }. Throws when the mounts
 * are not permitted, so a journey says why instead of passing without the causes it checks.
 */
export function failingFolders(root) {
  const missing = path.join(root, "no-such-folder");
  const readOnly = path.join(root, "read-only");
  const full = path.join(root, "full");
  const lockedDisk = path.join(root, "locked-disk");
  const locked = path.join(lockedDisk, "locked");
  const mounted = [];
  try {
    mount(readOnly, "ro,size=64k");
    mounted.push(readOnly);
    mount(full, "size=64k");
    mounted.push(full);
    mount(lockedDisk, "size=64k");
    mounted.push(lockedDisk);
    mkdirSync(locked);
    execFileSync("chattr", ["+i", locked], { stdio: "pipe" });
    // Fill the disk: the write stops with ENOSPC once every block is taken, keeping what fit.
    try {
      writeFileSync(path.join(full, "filler.bin"), Buffer.alloc(256 * 1024, 1));
    } catch (error) {
      if (error.code !== "ENOSPC") throw error;
    }
  } catch (error) {
    for (const target of mounted.reverse()) execFileSync("umount", [target]);
    throw new Error(`the read-only, full and locked folders need tmpfs mounts (run as root): ${error.message}`);
  }
  return {
    missing,
    readOnly,
    full,
    locked,
    /** The names in a folder, to show that a failed save left nothing behind. */
    contents: (folder) => readdirSync(folder).sort(),
    unmount: () => {
      execFileSync("chattr", ["-i", locked], { stdio: "pipe" });
      for (const target of mounted.reverse()) {
        execFileSync("umount", [target]);
        rmSync(target, { recursive: true, force: true });
      }
      mounted.length = 0;
    },
  };
}

/** Each folder of `failingFolders` with the reason the interface gives for a save into it, in both languages. */
export function saveFailureCauses(folders) {
  return [
    { folder: folders.missing, en: "The chosen folder does not exist.", ru: "Выбранной папки не существует." },
    { folder: folders.readOnly, en: "The disk is read-only.", ru: "Диск доступен только для чтения." },
    { folder: folders.full, en: "The disk is full.", ru: "На диске закончилось место." },
    { folder: folders.locked, en: "No permission to write to this folder.", ru: "Нет прав на запись в эту папку." },
  ];
}
