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

// The typed arrays' memory in an answer (the report, the table, the plot's series):
// handed over to the page rather than copied.
function buffersIn(value, found = new Set()) {
  if (ArrayBuffer.isView(value)) found.add(value.buffer);
  else if (value && typeof value === 'object') for (const v of Object.values(value)) buffersIn(v, found);
  return [...found];
}

onmessage = async (event) => {
  const {id, op, args} = event.data;
  try {
    const remeter = await ready;
    const result = remeter[op](...args);
    postMessage({id, result}, buffersIn(result));
  } catch (error) {
    postMessage({id, error: String(error)});
  }
};
