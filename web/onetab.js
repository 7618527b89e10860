// One tab plays: the game runs only in the tab that holds the lock "tycoon-game" (Web Locks), so
// two tabs never save over each other. Another tab shows that the game is open elsewhere, with a
// button to play there instead: the playing tab is asked (BroadcastChannel) to stop its game and
// let go, and the new tab loads the game only once it has the lock.
const lockName = 'tycoon-game';
const takeOverKey = 'tycoon:take-over';
// How long a playing tab has to let go before the lock is taken from it (a frozen tab).
const answerMs = 3000;
// How long a page waits for the lock before it counts the game as open elsewhere.
const settleMs = 1000;

// Resolves once this tab may run the game; never resolves in a tab that may not (the notice is
// up, and its button reloads the page to take over). `onLost` runs when another tab takes over
// later: it must stop the game at once, before the lock is let go.
export async function claimTheGame({ notice, onLost }) {
  const locks = globalThis.navigator?.locks;
  // Without Web Locks (a page not served from a secure origin) every tab plays, as before.
  if (!locks) return;
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(lockName) : null;
  let release = null;
  let lost = false;
  const loseIt = () => {
    if (lost) return;
    lost = true;
    onLost();
    release?.();
    // The page starts over and finds the game open elsewhere.
    location.reload();
  };
  // Asks for the lock; answers whether this tab got it. A lock taken away later ends the game here.
  const hold = (options) =>
    new Promise((resolve) => {
      let granted = false;
      locks
        .request(lockName, options, (lock) => {
          if (!lock) return resolve(false);
          granted = true;
          resolve(true);
          return new Promise((done) => {
            release = done;
          });
        })
        .catch(() => {
          if (granted) loseIt();
          else resolve(false);
        });
    });

  // Waits at most `ms` for the lock.
  const holdWithin = async (ms) => {
    const waiting = new AbortController();
    const timer = setTimeout(() => waiting.abort(), ms);
    const got = await hold({ signal: waiting.signal });
    clearTimeout(timer);
    return got;
  };

  const takingOver = sessionStorage.getItem(takeOverKey) === '1';
  sessionStorage.removeItem(takeOverKey);
  let mine = await hold({ ifAvailable: true });
  if (!mine && takingOver) {
    channel?.postMessage('stop');
    mine = (await holdWithin(answerMs)) || (await hold({ steal: true }));
  } else if (!mine) {
    // The page this one replaces (a reload) may still be letting go of the lock.
    mine = await holdWithin(settleMs);
  }
  if (!mine) {
    document.body.classList.add('elsewhere');
    notice.hidden = false;
    const button = notice.querySelector('button');
    button?.addEventListener('click', () => {
      sessionStorage.setItem(takeOverKey, '1');
      location.reload();
    });
    button?.focus();
    return new Promise(() => {});
  }
  channel?.addEventListener('message', (event) => {
    if (event.data === 'stop') loseIt();
  });
}
