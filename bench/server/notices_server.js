// The notice list route as a small Node http server, for comparison with notice-server: the same
// reply body (read once, as notice-server keeps it between store reads) and the same headers.
//   node notices_server.js BODY_FILE      prints "listening on http://127.0.0.1:PORT/" first
'use strict';
const http = require('http');
const fs = require('fs');

const body = fs.readFileSync(process.argv[2]);
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://localhost');
  if (req.method !== 'GET' || url.pathname !== '/') {
    res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
    res.end('not found\n');
    return;
  }
  res.writeHead(200, {
    'Server': 'node',
    'Content-Type': 'application/json; charset=utf-8',
    'Cache-Control': 'no-store',
    'Content-Length': body.length,
  });
  res.end(body);
});
server.keepAliveTimeout = 30000;
server.listen(0, '127.0.0.1', () => console.log(`listening on http://127.0.0.1:${server.address().port}/`));
