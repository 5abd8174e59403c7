// The file calls of the web build on the File System Access handles, run
// inside the program's module: platform_web.cpp awaits each of them. The
// folder is the one the page hands over as Module.faitheditFolder, a folder
// the player picked or the browser's own (the Origin Private File System),
// and it is "/" in the program's paths.
//
// A failed call resolves to a negative number that platform_web.cpp turns
// into its errno; the names are the same there.
Module.faitheditFiles = (() => {
  const Failure = {
    NotFound: -1, NotFolder: -2, Exists: -3, NoSpace: -4, Io: -5,
    NotOrdinary: -6, Locked: -7, BadHandle: -8, Denied: -9,
  };
  const Later = -100;

  // What a rejected call of the API means to the program; a folder where a
  // file was wanted, or the reverse, is told by the caller, which knows.
  const FailureOf = (error) => {
    switch (error && error.name) {
      case 'NotFoundError': return Failure.NotFound;
      case 'TypeMismatchError': return Failure.NotFolder;
      case 'QuotaExceededError': return Failure.NoSpace;
      case 'NotAllowedError':
      case 'SecurityError': return Failure.Denied;
      default: return Failure.Io;
    }
  };

  // Runs an async call, and gives what it gives or the failure.
  const Guarded = async (call) => {
    try {
      return await call();
    } catch (error) {
      return typeof error === 'number' ? error : FailureOf(error);
    }
  };

  const folder = () => Module.faitheditFolder.root;
  const PartsOf = (path) => {
    const parts = [];
    for (const part of path.split('/')) {
      if (part === '' || part === '.') continue;
      if (part === '..') parts.pop();
      else parts.push(part);
    }
    return parts;
  };

  // The folder that holds the last part of path, and that part's name ("" for
  // the folder itself).
  const PlaceOf = async (path) => {
    const parts = PartsOf(path);
    let at = folder();
    for (const part of parts.slice(0, -1)) at = await at.getDirectoryHandle(part);
    return { parent: at, name: parts.length ? parts[parts.length - 1] : '' };
  };

  // The handle path names: a file's or a folder's; throws NotFound.
  const EntryAt = async (path) => {
    const place = await PlaceOf(path);
    if (place.name === '') return place.parent;
    try {
      return await place.parent.getFileHandle(place.name);
    } catch (error) {
      if (error.name !== 'TypeMismatchError') throw error;
      return await place.parent.getDirectoryHandle(place.name);
    }
  };

  // The open files, by the number the program holds. A file's writes go into
  // one writable stream, which keeps its data and is committed, atomically,
  // at the next sync; its reads go through a snapshot of it. Each call of the
  // browser's costs about a millisecond, whatever its size, so writes that
  // follow on each other are handed over together, and a read takes a window
  // of the snapshot that the reads after it are served from, up to
  // kStretch bytes each.
  const kStretch = 4 << 20;
  const open = new Map();
  let next_number = 1;
  const Opened = (entry) => {
    const number = next_number++;
    open.set(number, entry);
    return number;
  };

  // Writes not yet committed become visible before the file is looked at,
  // as they would be on a disk.
  const Commit = async (entry) => {
    await Flush(entry);
    if (!entry.writable) return;
    const writable = entry.writable;
    entry.writable = null;
    Renew(entry, null);
    await writable.close();
  };

  const Renew = (entry, snapshot) => {
    entry.snapshot = snapshot;
    entry.window = null;
  };

  const FileOf = (number) => {
    const entry = open.get(number);
    if (!entry || entry.kind !== 'file') throw Failure.BadHandle;
    return entry;
  };

  const Snapshot = async (entry) => {
    await Commit(entry);
    if (!entry.snapshot) Renew(entry, await entry.handle.getFile());
    return entry.snapshot;
  };

  // The state of a file: its size and when it was last changed. Taken
  // afresh, and the snapshot renewed when the file has moved on.
  const StateOf = async (entry, out) => {
    await Commit(entry);
    const now = await entry.handle.getFile();
    if (!entry.snapshot || entry.snapshot.size !== now.size || entry.snapshot.lastModified !== now.lastModified)
      Renew(entry, now);
    HEAPF64[out >> 3] = now.size;
    HEAPF64[(out >> 3) + 1] = now.lastModified;
    return 0;
  };

  // The writes held back, handed to the stream.
  const Flush = async (entry) => {
    const held = entry.held;
    if (!held) return;
    entry.held = null;
    const data = new Uint8Array(held.length);
    let at = 0;
    for (const part of held.parts) {
      data.set(part, at);
      at += part.length;
    }
    await Write(entry, { type: 'write', position: held.at, data });
  };

  // A file's stream for writing, opened with its data at the first write
  // since the last commit. A stream that failed is dropped with its writes.
  const Write = async (entry, chunk) => {
    if (!entry.writable) entry.writable = await entry.handle.createWritable({ keepExistingData: true });
    try {
      await entry.writable.write(chunk);
    } catch (error) {
      const writable = entry.writable;
      entry.writable = null;
      await writable.abort().catch(() => {});
      throw error;
    }
  };

  const Exists = async (parent, name) => {
    try {
      await parent.getFileHandle(name);
      return true;
    } catch (error) {
      if (error.name === 'TypeMismatchError') return true;
      if (error.name === 'NotFoundError') return false;
      throw error;
    }
  };

  // Whether the window serves a read: one that starts in it and ends in it
  // or at the file's end.
  const Served = (entry, count, offset) => {
    const window = entry.window;
    if (!window) return false;
    const end = window.at + window.bytes.length;
    return offset >= window.at && offset < end && (offset + count <= end || end === entry.snapshot.size);
  };
  const Copied = (entry, buffer, count, offset) => {
    const from = offset - entry.window.at;
    const part = entry.window.bytes.subarray(from, Math.min(from + count, entry.window.bytes.length));
    HEAPU8.set(part, buffer);
    return part.length;
  };

  // Whether a write can join those held back: one that follows them, within
  // kStretch bytes in all.
  const Holds = (entry, count, offset) => {
    const held = entry.held;
    return !held || (held.at + held.length === offset && held.length + count <= kStretch);
  };
  const Hold = (entry, buffer, count, offset) => {
    if (!entry.held) entry.held = { at: offset, length: 0, parts: [] };
    entry.held.parts.push(HEAPU8.slice(buffer, buffer + count));
    entry.held.length += count;
  };

  const FileEntry = (handle) => ({ kind: 'file', handle, snapshot: null, window: null, writable: null, held: null });

  // An ordinary file at path, for reading or writing.
  const OpenFile = async (path) => {
    const handle = await EntryAt(path);
    if (handle.kind !== 'file') throw Failure.NotOrdinary;
    return FileEntry(handle);
  };

  // One change at a time across the tabs of the page, by the lock's name:
  // the folder's and the path's. The lock is held until released.
  const Locked = (name) => new Promise((resolve) => {
    navigator.locks.request(name, { ifAvailable: true }, (lock) => {
      if (!lock) {
        resolve(null);
        return undefined;
      }
      return new Promise((release) => resolve(release));
    });
  });

  return {
    Open: (path, mode) => Guarded(async () => {
      if (mode === 0) return Opened(await OpenFile(path));
      if (mode === 2) {
        const handle = await EntryAt(path);
        if (handle.kind !== 'directory') throw Failure.NotFolder;
        return Opened({ kind: 'folder', handle });
      }
      const place = await PlaceOf(path);
      if (await Exists(place.parent, place.name)) throw Failure.Exists;
      const handle = await place.parent.getFileHandle(place.name, { create: true });
      return Opened(FileEntry(handle));
    }),

    OpenOrdinary: (path, out) => Guarded(async () => {
      const entry = await OpenFile(path);
      await StateOf(entry, out);
      return Opened(entry);
    }),

    // A read or a write that needs no call of the browser's is done at once,
    // without the pause of the program's stack an await takes; Later says
    // that it needs one.
    PreadNow: (number, buffer, count, offset) => {
      const entry = open.get(number);
      if (!entry || entry.kind !== 'file' || entry.writable || entry.held || !entry.snapshot) return Later;
      if (offset >= entry.snapshot.size) return 0;
      return Served(entry, count, offset) ? Copied(entry, buffer, count, offset) : Later;
    },

    PwriteNow: (number, buffer, count, offset) => {
      const entry = open.get(number);
      if (!entry || entry.kind !== 'file' || !Holds(entry, count, offset)) return Later;
      Hold(entry, buffer, count, offset);
      return count;
    },

    Pread: (number, buffer, count, offset) => Guarded(async () => {
      const entry = FileOf(number);
      let snapshot = await Snapshot(entry);
      if (offset >= snapshot.size) return 0;
      if (!Served(entry, count, offset)) {
        const length = Math.max(count, kStretch);
        let bytes;
        try {
          bytes = await snapshot.slice(offset, offset + length).arrayBuffer();
        } catch (error) {
          // The file changed since the snapshot: read what it holds now.
          if (error.name !== 'NotReadableError') throw error;
          Renew(entry, null);
          snapshot = await Snapshot(entry);
          bytes = await snapshot.slice(offset, offset + length).arrayBuffer();
        }
        entry.window = { at: offset, bytes: new Uint8Array(bytes) };
      }
      return Copied(entry, buffer, count, offset);
    }),

    Pwrite: (number, buffer, count, offset) => Guarded(async () => {
      const entry = FileOf(number);
      if (!Holds(entry, count, offset)) await Flush(entry);
      Hold(entry, buffer, count, offset);
      return count;
    }),

    Truncate: (number, length) => Guarded(async () => {
      const entry = FileOf(number);
      await Flush(entry);
      await Write(entry, { type: 'truncate', size: length });
      return 0;
    }),

    Sync: (number) => Guarded(async () => {
      const entry = open.get(number);
      if (!entry) throw Failure.BadHandle;
      if (entry.kind === 'file') await Commit(entry);
      return 0;
    }),

    State: (number, out) => Guarded(() => StateOf(FileOf(number), out)),

    StateAt: (path, out) => Guarded(async () => {
      const handle = await EntryAt(path);
      if (handle.kind !== 'file') {
        HEAPF64[out >> 3] = 0;
        HEAPF64[(out >> 3) + 1] = 0;
        return 0;
      }
      return StateOf(FileEntry(handle), out);
    }),

    // 1 for a folder, 2 for a file.
    Kind: (path) => Guarded(async () => ((await EntryAt(path)).kind === 'directory' ? 1 : 2)),

    Close: async (number) => {
      const entry = open.get(number);
      open.delete(number);
      if (!entry) return;
      if (entry.kind === 'file') await Commit(entry).catch(() => {});
      if (entry.kind === 'lock') entry.release();
    },

    // Where the browser has no move of a file, or none in this kind of
    // folder, the file is copied to its new name, the copy committed whole,
    // and then the old name deleted: a cut between the two leaves both, each
    // whole.
    Rename: (from, to) => Guarded(async () => {
      const source = await PlaceOf(from);
      const handle = await source.parent.getFileHandle(source.name);
      const target = await PlaceOf(to);
      if (handle.move) {
        try {
          await handle.move(target.parent, target.name);
          return 0;
        } catch (error) {
          if (error.name !== 'NotSupportedError') throw error;
        }
      }
      const copy = await (await target.parent.getFileHandle(target.name, { create: true })).createWritable();
      await copy.write(await handle.getFile());
      await copy.close();
      await source.parent.removeEntry(source.name);
      return 0;
    }),

    Unlink: (path) => Guarded(async () => {
      const place = await PlaceOf(path);
      const handle = await EntryAt(path);
      if (handle.kind !== 'file') throw Failure.NotOrdinary;
      await place.parent.removeEntry(place.name);
      return 0;
    }),

    Mkdir: (path) => Guarded(async () => {
      const place = await PlaceOf(path);
      if (await Exists(place.parent, place.name)) throw Failure.Exists;
      await place.parent.getDirectoryHandle(place.name, { create: true });
      return 0;
    }),

    Lock: (path) => Guarded(async () => {
      const place = await PlaceOf(path);
      const handle = await place.parent.getFileHandle(place.name, { create: true }).catch((error) => {
        throw error.name === 'TypeMismatchError' ? Failure.NotOrdinary : error;
      });
      const release = await Locked('faithedit ' + Module.faitheditFolder.scope + ' ' + PartsOf(path).join('/'));
      if (!release) throw Failure.Locked;
      return Opened({ kind: 'lock', handle, release });
    }),

    // The names in the folder, each ending in "/", which no name holds; or a
    // failure.
    List: (path) => Guarded(async () => {
      const handle = await EntryAt(path);
      if (handle.kind !== 'directory') throw Failure.NotFolder;
      let names = '';
      for await (const name of handle.keys()) names += name + '/';
      return names;
    }),
  };
})();
