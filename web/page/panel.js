// The panel's page: draws the server's state and sends what the user does.
// Every change of state comes from the live stream; nothing here guesses it.
'use strict';

// A stroke lasts 15 ms: a key stays lit at least this long, so that it is seen.
const SHORTEST_LIGHT_MS = 150;
const STREAM_RETRY_MS = 5000;

const byId = (id) => document.getElementById(id);
const keyButtons = new Map();
let litWord = '';
let litSince = 0;
let unlightTimer = null;

function say(text) {
  byId('message').textContent = text;
}

async function send(path, type, body) {
  const response = await fetch(path, {
    method: 'POST',
    headers: { 'Content-Type': type },
    body,
    credentials: 'same-origin',
  });
  let answer = {};
  try {
    answer = await response.json();
  } catch (error) {
    answer = {};
  }
  return { ok: response.ok, status: response.status, answer };
}

function post(path, body) {
  return send(path, 'application/json', JSON.stringify(body || {}));
}

function refusal(result) {
  return result.answer.error || 'refused (' + result.status + ')';
}

// A change of the PMC10's stored setup comes back refused with the question
// to ask; only the user's answer sends it again, confirmed.
async function postAction(path, body, what) {
  const result = await post(path, body);
  if (result.status === 409 && result.answer.confirm)
    askSetupChange({ path, body, what, confirm: result.answer.confirm });
  else
    say(result.ok ? what : refusal(result));
  return result;
}

let setupChange = null;

function showSetupQuestion(open) {
  byId('setup-question').hidden = !open;
  if (!open)
    return;
  byId('setup-question-text').textContent = setupChange.confirm.question;
  byId('setup-go').textContent = setupChange.confirm.action;
  byId('setup-cancel').focus();
}

function askSetupChange(change) {
  setupChange = change;
  say(change.confirm.word + ' waits for your answer; nothing was sent.');
  showSetupQuestion(true);
}

function cancelSetupChange() {
  if (!setupChange)
    return;
  say('Nothing was sent: ' + setupChange.confirm.word + ' was cancelled.');
  setupChange = null;
  showSetupQuestion(false);
}

function carryOutSetupChange() {
  const change = setupChange;
  setupChange = null;
  showSetupQuestion(false);
  postAction(change.path, Object.assign({}, change.body, { confirmed: true }), change.what);
}

// The question comes again once the backup has ended, however it ended.
async function backUpBeforeSetupChange() {
  showSetupQuestion(false);
  setupChange.backup = 'asked';
  const result = await post('/api/backup', {});
  if (result.ok) {
    say('Backing up first; ' + setupChange.confirm.word + ' is asked again once the backup ends.');
    return;
  }
  sayOnSetup(refusal(result));
  say('No backup: ' + refusal(result));
  setupChange.backup = null;
  showSetupQuestion(true);
}

function followBackupForSetupChange(transfer) {
  if (!setupChange || !setupChange.backup || transfer.kind !== 'backup')
    return;
  if (transfer.phase === 'running')
    setupChange.backup = 'running';
  else if (setupChange.backup === 'running') {
    setupChange.backup = null;
    showSetupQuestion(true);
  }
}

function percent(part, whole) {
  return (100 * part / whole) + '%';
}

function place(element, box, within) {
  element.style.left = percent(box.left, within.width);
  element.style.top = percent(box.top, within.height);
  element.style.width = percent(box.width, within.width);
  element.style.height = percent(box.height, within.height);
}

// "NEXT / MENU" names the key's other word, NEXT.
function accessibleName(key) {
  const parts = key.label.split(' / ');
  return parts.length === 2 ? key.word + ' key, also ' + parts[0] : key.word + ' key';
}

function buildKeys(layout) {
  const panel = byId('panel');
  for (const key of layout.keys) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'key';
    button.dataset.word = key.word;
    button.title = key.label;
    button.setAttribute('aria-label', accessibleName(key));
    place(button, key, layout.picture);
    const cap = document.createElement('span');
    cap.className = 'cap';
    cap.textContent = key.word;
    cap.setAttribute('aria-hidden', 'true');
    place(cap, layout.cap, { width: key.width, height: key.height });
    button.appendChild(cap);
    button.addEventListener('click', () => postAction('/api/words', { words: [key.word] }, key.word + ' sent'));
    panel.appendChild(button);
    keyButtons.set(key.word, button);
  }
  place(byId('port-strip'), layout.portStrip, layout.picture);
}

function fillSelect(select, items, text) {
  for (const item of items) {
    const option = document.createElement('option');
    option.value = typeof item === 'object' ? item.word : String(item);
    option.textContent = text(item);
    select.appendChild(option);
  }
}

function buildProcedures(layout) {
  const channels = [];
  for (let channel = layout.channels.lowest; channel <= layout.channels.highest; channel++)
    channels.push(channel);
  fillSelect(byId('channel'), channels, (channel) => 'Channel ' + channel);
  fillSelect(byId('pedal'), layout.pedals, (pedal) => 'Pedal ' + pedal);
  fillSelect(byId('compound'), layout.compoundCommands, (command) => command.word);
}

function lightKey(word) {
  if (word === litWord)
    return;
  clearTimeout(unlightTimer);
  unlightTimer = null;
  if (word) {
    showLit(word);
    litSince = performance.now();
    return;
  }
  const left = SHORTEST_LIGHT_MS - (performance.now() - litSince);
  litWord = '';
  if (left <= 0)
    showLit('');
  else
    unlightTimer = setTimeout(() => showLit(''), left);
}

function showLit(word) {
  for (const [keyWord, button] of keyButtons)
    button.classList.toggle('lit', keyWord === word);
  litWord = word;
}

function showPort(port) {
  const down = port.status !== 'ok';
  const strip = byId('port-strip');
  strip.textContent = down ? port.status : port.name;
  strip.classList.toggle('down', down);
  byId('port-name').textContent = port.name || 'none';
  const status = byId('port-status');
  status.textContent = down ? port.status : 'works';
  status.classList.toggle('down', down);
  byId('port-reason').textContent = port.reason;
}

function showActivity(state) {
  byId('running').textContent = state.running || 'nothing';
  const waiting = state.waiting.length ? '; ' + state.waiting.length + ' waiting' : '';
  byId('now').textContent = state.running ? 'Running: ' + state.running + waiting : '';
  const list = byId('waiting');
  list.replaceChildren(...state.waiting.map((label) => {
    const item = document.createElement('li');
    item.textContent = label;
    return item;
  }));
  byId('waiting-none').hidden = state.waiting.length > 0;
}

function showMidi(midi) {
  byId('midi-port').textContent = midi.port || 'none found';
  byId('midi-problem').textContent = midi.problem;
}

const TRANSFER_NAMES = { backup: 'Backup', restore: 'Restore' };
const PHASE_NAMES = { running: 'under way', succeeded: 'done', failed: 'failed' };

// The backup or restore under way, or the last one, and the backup kept.
function showTransfer(transfer, backupFile) {
  const running = transfer.phase === 'running';
  const box = byId('transfer');
  box.hidden = transfer.phase === '';
  box.dataset.phase = transfer.phase;
  byId('transfer-title').textContent = (TRANSFER_NAMES[transfer.kind] || '') + ': ' + (PHASE_NAMES[transfer.phase] || '');
  const progress = byId('transfer-progress');
  progress.hidden = !running;
  // A restore knows how much it sends; a backup does not know what comes.
  if (transfer.kind === 'restore' && transfer.totalBytes > 0) {
    progress.max = transfer.totalBytes;
    progress.value = transfer.bytes;
  } else {
    progress.removeAttribute('value');
  }
  byId('transfer-text').textContent = transfer.text || (running ? 'Starting…' : '');
  byId('transfer-cancel').hidden = !running;
  byId('backup-start').disabled = running;
  byId('restore-file').disabled = running;
  const link = byId('backup-download');
  link.hidden = !backupFile;
  link.textContent = backupFile ? 'Download ' + backupFile : '';
  link.download = backupFile;
}

function render(state) {
  lightKey(state.heldKey);
  showPort(state.port);
  showActivity(state);
  showMidi(state.midi);
  showTransfer(state.transfer, state.backupFile);
  followBackupForSetupChange(state.transfer);
  document.body.dataset.stateSeen = 'yes';
}

function listen() {
  const events = new EventSource('/api/events');
  events.addEventListener('state', (event) => render(JSON.parse(event.data)));
  events.addEventListener('error', () => {
    if (events.readyState !== EventSource.CLOSED)
      return;
    // Refused, e.g. when too many pages are open: the state now, and try again later.
    say('The live view is not available; trying again.');
    refreshState();
    setTimeout(listen, STREAM_RETRY_MS);
  });
}

async function refreshState() {
  const response = await fetch('/api/state', { credentials: 'same-origin' });
  if (response.ok)
    render(await response.json());
}

function showProblems(problems) {
  byId('problems').replaceChildren(...problems.map((problem) => {
    const item = document.createElement('li');
    item.textContent = 'line ' + problem.line + ': ' + problem.message;
    return item;
  }));
}

async function sendWords() {
  const result = await postAction('/api/script', { script: byId('words').value }, 'Sent.');
  showProblems(result.answer.problems || []);
  if (result.answer.problems)
    say('Nothing was sent: the words have problems.');
}

function loadScript() {
  const file = byId('script-file').files[0];
  if (!file)
    return;
  const reader = new FileReader();
  reader.addEventListener('load', () => {
    byId('words').value = reader.result;
    say('Loaded ' + file.name + '; check and send it when ready.');
  });
  reader.addEventListener('error', () => say('Nothing was loaded: ' + file.name + ' cannot be read (' + reader.error.message + ').'));
  reader.readAsText(file);
}

// The two steps of keypanel's calibration window, each after the user's word.
const CALIBRATION_PROMPTS = ['Press pedal % down, then confirm.', 'Press pedal % up, then confirm.'];
let calibration = null;

function showCalibrationStep() {
  byId('calibration').hidden = calibration === null;
  if (calibration !== null)
    byId('calibration-prompt').textContent = CALIBRATION_PROMPTS[calibration.step].replace('%', calibration.pedal);
}

async function startCalibration() {
  const pedal = Number(byId('pedal').value);
  const result = await postAction('/api/procedure', { procedure: 'calibration-start', number: pedal },
                                  'Walking to the calibration of pedal ' + pedal + '.');
  calibration = result.ok ? { pedal, step: 0 } : null;
  showCalibrationStep();
}

async function confirmCalibration() {
  const last = calibration.step === CALIBRATION_PROMPTS.length - 1;
  const procedure = last ? 'calibration-finish' : 'calibration-confirm';
  const result = await postAction('/api/procedure', { procedure, number: calibration.pedal },
                                  last ? 'Pedal ' + calibration.pedal + ' calibrated.' : 'Position taken.');
  if (!result.ok)
    return;
  calibration = last ? null : { pedal: calibration.pedal, step: calibration.step + 1 };
  showCalibrationStep();
}

async function findPorts() {
  const response = await fetch('/api/ports', { credentials: 'same-origin' });
  const answer = await response.json();
  byId('ports').replaceChildren(...(answer.ports || []).map((port) => {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = port.spec + (port.details ? '  ' + port.details : '');
    button.addEventListener('click', () => { byId('port-spec').value = port.spec; });
    item.appendChild(button);
    return item;
  }));
  byId('where-to-look').textContent = answer.whereToLook || '';
}

async function useAndSavePort() {
  const spec = byId('port-spec').value.trim();
  if (!spec) {
    byId('port-message').textContent = 'Pick a port in the list, or type its name.';
    return;
  }
  byId('port-message').textContent = 'Opening ' + spec + '…';
  const result = await post('/api/port', { port: spec });
  byId('port-message').textContent = result.ok ? spec + ' works and was saved.' : result.answer.error;
}

function sayOnSetup(text) {
  byId('setup-message').textContent = text;
}

async function startBackup() {
  const result = await post('/api/backup', {});
  sayOnSetup(result.ok ? '' : refusal(result));
}

// The question names what the server found in the file and the MIDI port it goes to.
let offeredUpload = 0;

function askRestore(offer) {
  offeredUpload = offer ? offer.upload : 0;
  byId('restore-question').hidden = !offer;
  if (!offer)
    return;
  byId('restore-text').textContent = offer.question.charAt(0).toUpperCase() + offer.question.slice(1);
  byId('restore-no').focus();
}

async function checkRestoreFile() {
  const input = byId('restore-file');
  const file = input.files[0];
  if (!file)
    return;
  askRestore(null);
  sayOnSetup('Checking ' + file.name + '…');
  let result;
  try {
    result = await send('/api/restore/file?name=' + encodeURIComponent(file.name), 'application/octet-stream', file);
  } catch (error) {
    result = { ok: false, status: 0, answer: { error: 'The file did not reach keyweb: ' + error.message } };
  }
  input.value = '';
  sayOnSetup(result.ok ? '' : refusal(result));
  if (result.ok)
    askRestore(result.answer);
}

async function startRestore() {
  const upload = offeredUpload;
  askRestore(null);
  const result = await post('/api/restore', { upload });
  sayOnSetup(result.ok ? '' : refusal(result));
}

async function cancelTransfer() {
  const result = await post('/api/transfer/cancel', {});
  sayOnSetup(result.ok ? '' : refusal(result));
}

function wireControls() {
  const on = (id, handler) => byId(id).addEventListener('click', handler);
  on('stop', () => postAction('/api/stop', {}, 'Stopped.'));
  on('reopen', () => postAction('/api/reopen', {}, 'Reopening the port.'));
  on('send-words', sendWords);
  byId('script-file').addEventListener('change', loadScript);
  on('set-channel', () => postAction('/api/procedure', { procedure: 'channel', number: Number(byId('channel').value) },
                                     'Setting the channel.'));
  on('calibration-start', startCalibration);
  on('calibration-confirm', confirmCalibration);
  on('dump-start', () => postAction('/api/procedure', { procedure: 'dump-start' }, 'Starting the dump.'));
  on('dump-return', () => postAction('/api/procedure', { procedure: 'dump-return' }, 'Returning from the dump.'));
  on('run-compound', () => postAction('/api/procedure', { procedure: 'compound-command', word: byId('compound').value },
                                      byId('compound').value + ' sent.'));
  on('factory-reset', () => postAction('/api/procedure', { procedure: 'factory-reset' }, 'Resetting the PMC10.'));
  on('setup-backup-first', backUpBeforeSetupChange);
  on('setup-go', carryOutSetupChange);
  on('setup-cancel', cancelSetupChange);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && !byId('setup-question').hidden)
      cancelSetupChange();
  });
  on('backup-start', startBackup);
  byId('restore-file').addEventListener('change', checkRestoreFile);
  on('restore-yes', startRestore);
  on('restore-no', () => askRestore(null));
  on('transfer-cancel', cancelTransfer);
  on('find-ports', findPorts);
  on('use-port', useAndSavePort);
}

async function start() {
  // The token has become a cookie: it leaves the address bar and the history.
  if (new URLSearchParams(location.search).has('token'))
    history.replaceState(null, '', location.pathname);
  wireControls();
  const response = await fetch('/api/panel', { credentials: 'same-origin' });
  const layout = await response.json();
  buildKeys(layout);
  buildProcedures(layout);
  listen();
}

start();
