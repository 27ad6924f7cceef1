// The comparison module in a worker of its own, so that the page stays responsive while
// a large file is read or compared: the page sends {id, op, args} (op a function of
// RemeterApi, args its arguments), the worker answers {id, result} or {id, error}, and
// {progress: [done, total]} while it compares whole files. Stopping is ending the worker.
'use strict';
importScripts('remeter-web.js', 'remeter-api.js');

const ready = createRemeterModule({
  onProgress: (done, total) => postMessage({progress: [done, total]}),
}).then((module) => RemeterApi.bind(module));

ready.then(() => postMessage({ready: true}), (error) => postMessage({failed: String(error)}));

onmessage = async (event) => {
  const {id, op, args} = event.data;
  try {
    const remeter = await ready;
    postMessage({id, result: remeter[op](...args)});
  } catch (error) {
    postMessage({id, error: String(error)});
  }
};
