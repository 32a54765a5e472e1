// A room server on the npm `ws` package, for interoperability tests of the client's own
// WebSocket code. One loopback port plays every role, told apart by the request path:
//   /client?roomid=R&type=1   dispatch: answers DISPATCH_LOGIN naming /chat on this port;
//   /chat                     a race connection: the handshake only;
//   /chat?uin=...             the log-in: answers LOGIN_SUCESS with the decoded query and what
//                             it saw of every handshake, then acts on the client's commands.
// A log-in whose "pwd" is "refuse" is answered with LOGIN_FAIL 102 instead, the connection kept.
// Only version-8 handshakes with the expected origin are accepted; compression is off.
// Prints "port N" once listening, "got CMD room R" for each command a log-in connection sends
// (echoes left out), and "closed CODE room R" when a log-in connection ends.
'use strict';

const { WebSocketServer } = require('ws');

const ORIGIN = 'brennix-an_1.0.0.2';
const seen = [];

const server = new WebSocketServer({
  host: '127.0.0.1',
  port: 0,
  perMessageDeflate: false,
  verifyClient: (info) =>
    info.origin === ORIGIN && info.req.headers['sec-websocket-version'] === '8',
});

server.on('listening', () => {
  process.stdout.write(`port ${server.address().port}\n`);
});

server.on('connection', (ws, req) => {
  const url = new URL(req.url, 'ws://127.0.0.1');
  seen.push({
    path: req.url,
    host: req.headers.host,
    origin: req.headers['sec-websocket-origin'],
    version: req.headers['sec-websocket-version'],
    extensions: req.headers['sec-websocket-extensions'] || '',
    protocol: req.headers['sec-websocket-protocol'] || '',
  });
  const send = (message) => ws.send(JSON.stringify(message));

  if (url.pathname === '/client') {
    send({ cmd: 'DISPATCH_LOGIN', arr: [`ws://127.0.0.1:${server.address().port}/chat`] });
    return;
  }
  if (!url.searchParams.has('uin')) return; // a race connection

  const query = {};
  for (const [key, value] of url.searchParams) query[key] = value;
  ws.on('close', (code) => process.stdout.write(`closed ${code} room ${query.roomid}\n`));
  if (query.pwd === 'refuse') {
    send({ cmd: 'LOGIN_FAIL', flag: 102, msg: 'refused' });
  } else {
    send({
      cmd: 'LOGIN_SUCESS',
      uin: Number(query.uin),
      nick: query.nick,
      bTourists: false,
      query,
      seen,
    });
  }

  ws.on('message', (data, isBinary) => {
    if (isBinary) return;
    const message = JSON.parse(data.toString('utf8'));
    if (message.cmd !== 'CMD_ECHO') process.stdout.write(`got ${message.cmd} room ${query.roomid}\n`);
    switch (message.cmd) {
      case 'CHAT_TEXT':
        send({ cmd: 'CHAT_TEXT', src_uin: Number(query.uin), src_nick: query.nick,
               des_uin: message.des_uin, des_nick: '', text: message.text,
               bSecret: message.bSecret, bytes: data.length });
        break;
      case 'PEER_FRAGMENTS': {
        // Three fragments, the cut inside a multi-byte character.
        const whole = Buffer.from(JSON.stringify({ cmd: 'PEER_FRAGMENTED', str: '分片的消息' }));
        const cut = whole.indexOf(Buffer.from('片')) + 1;
        ws.send(whole.subarray(0, 5), { binary: false, fin: false });
        ws.send(whole.subarray(5, cut), { binary: false, fin: false });
        ws.send(whole.subarray(cut), { binary: false, fin: true });
        break;
      }
      case 'PEER_PING':
        ws.once('pong', (payload) => send({ cmd: 'PEER_PONG', payload: payload.toString('utf8') }));
        ws.ping(Buffer.from('心跳 1'));
        break;
      case 'PEER_CLOSE':
        ws.close(1000, 'bye');
        break;
      default:
        break;
    }
  });
});
