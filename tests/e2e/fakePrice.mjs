// A stand-in for the upstream spot-price source, on loopback: answers one price, counts the asks;
// `down(true)` makes it fail every ask until `down(false)`.
import http from 'node:http';

export function startFakePrice(amount = '1000.00') {
  let asks = 0;
  let failing = false;
  const server = http.createServer((request, response) => {
    if (request.url === '/v2/prices/BTC-USD/spot' && failing) {
      asks++;
      response.writeHead(503);
      response.end();
    } else if (request.url === '/v2/prices/BTC-USD/spot') {
      asks++;
      response.writeHead(200, { 'content-type': 'application/json' });
      response.end(JSON.stringify({ data: { amount } }));
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () =>
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        asks: () => asks,
        down: (on) => {
          failing = on;
        },
        close: () => new Promise((done) => server.close(done)),
      }),
    );
  });
}
