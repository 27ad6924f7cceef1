// The page as an installed program: the service worker (sw.js) that keeps it working
// without its server, the note when a new version is ready, and the files the system
// hands over when the user opens measurement files with Remeter. Where the browser has
// none of these, the page works as it does without them.
(function () {
  'use strict';

  const note = document.getElementById('app-note');
  const roles = ['original', 'verification'];

  function say(text) {
    note.textContent = text;
    note.hidden = !text;
  }

  // Service workers need a secure context (https, or http on this computer).
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).then((registration) => {
        const ready = () => say('A new version of Remeter is ready: it starts the next time Remeter is opened ' +
            '(close every Remeter window or tab first).');
        let watched = null;
        const watch = (worker) => {
          if (!worker || worker === watched) return;
          watched = worker;
          worker.addEventListener('statechange', () => {
            if (worker.state !== 'installed') return;
            if (navigator.serviceWorker.controller) ready();
            else say('Remeter is now kept in this browser: it opens and runs without a connection.');
          });
        };
        // Found on an earlier visit while a window of the old version stayed open, or
        // being installed since the browser looked for it on opening the page.
        if (registration.waiting && navigator.serviceWorker.controller) ready();
        watch(registration.installing);
        registration.addEventListener('updatefound', () => watch(registration.installing));
        // Each start looks for a new version (without a connection, quietly finds none).
        if (registration.active) registration.update().catch(() => {});
      }, (error) => say(`Remeter could not be kept for use without a connection: ${error.message}`));
    });
  }

  // Files opened with Remeter from the file manager: the first goes to the original, the
  // second to the verification, as if chosen there.
  if (window.launchQueue && typeof window.launchQueue.setConsumer === 'function') {
    window.launchQueue.setConsumer(async (params) => {
      const handles = [...(params.files || [])].filter((handle) => handle.kind === 'file');
      const problems = [];
      for (const [k, handle] of handles.slice(0, roles.length).entries()) {
        let file;
        try {
          file = await handle.getFile();
        } catch (error) {
          problems.push(`The file "${handle.name}" could not be opened: ${error.message}`);
          continue;
        }
        const input = document.getElementById(`${roles[k]}-file`);
        const chosen = new DataTransfer();
        chosen.items.add(file);
        input.files = chosen.files;
        input.dispatchEvent(new Event('change', {bubbles: true}));
      }
      if (handles.length > roles.length) {
        problems.push(`Remeter compares two files at a time; not opened: ${
          handles.slice(roles.length).map((handle) => handle.name).join(', ')}.`);
      }
      if (problems.length) say(problems.join(' '));
    });
  }
})();
