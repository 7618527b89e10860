// Rewarded adverts for the game's advertising service (src/host/web/WebAdService.cpp). With an ad
// client id the H5 games Ad Placement API (adBreak) serves them; without one a demo card stands in,
// so a fresh deployment can earn both rewards. What happens is queued and handed to the game
// before its next frame (`takeEvents`), never in the middle of one.

// What takeEvents answers when nothing happened, without a new list each frame.
const noEvents = Object.freeze([]);

// Shared with WebAdService::Event.
export const AdEvent = Object.freeze({
  initialised: 0,
  loaded: 1,
  loadFailed: 2,
  reward: 3,
  opened: 4,
  impression: 5,
  clicked: 6,
  paid: 7,
  closed: 8,
  openFailed: 9,
});

const adScript = 'https://pagead2.googlesyndication.com/pagead/js/adsbygoogle.js';

export function createAds({ win = globalThis, doc = globalThis.document } = {}) {
  const events = [];
  // id -> { state: 'loading' | 'held' | 'showing' | 'closed', showAd, closed }
  const adverts = new Map();
  let nextId = 1;
  let placement = null;
  let ready = false;
  const becomeReady = () => {
    ready = true;
    emit(AdEvent.initialised);
  };

  const emit = (kind, id = 0, value = 0, text = '') => {
    // Nothing more is reported for an advert the game destroyed.
    if (id !== 0 && !adverts.has(id)) return;
    events.push({ kind, id, value, text });
  };

  // An advert's end, once, however many of the API's callbacks report it.
  const finish = (id, kind, text = '') => {
    const advert = adverts.get(id);
    if (!advert || advert.state === 'closed') return;
    advert.state = 'closed';
    emit(kind, id, 0, text);
  };

  const adPlacement = {
    init() {
      // The API's own start-up shim, unless the page already has one (a test's stub).
      if (typeof win.adBreak !== 'function') {
        win.adsbygoogle = win.adsbygoogle || [];
        win.adBreak = win.adConfig = (options) => {
          win.adsbygoogle.push(options);
        };
        const script = doc.createElement('script');
        script.async = true;
        script.src = `${adScript}?client=${encodeURIComponent(placement.clientId)}`;
        script.dataset.adClient = placement.clientId;
        script.crossOrigin = 'anonymous';
        doc.head.append(script);
      }
      if (typeof win.adConfig === 'function') {
        win.adConfig({ preloadAdBreaks: 'on', sound: 'on', onReady: becomeReady });
      } else {
        becomeReady();
      }
    },
    load(id) {
      const advert = adverts.get(id);
      win.adBreak({
        type: 'reward',
        name: 'rewarded-advert',
        beforeReward(showAdFn) {
          if (advert.state !== 'loading') return;
          Object.assign(advert, { state: 'held', showAd: showAdFn });
          emit(AdEvent.loaded, id, 0, 'Ad Placement API reward');
        },
        beforeAd() {
          emit(AdEvent.opened, id);
          emit(AdEvent.impression, id);
        },
        adViewed() {
          if (advert.state === 'showing') emit(AdEvent.reward, id);
        },
        adDismissed() {
          finish(id, AdEvent.closed);
        },
        afterAd() {
          finish(id, AdEvent.closed);
        },
        adBreakDone(info) {
          const status = info?.breakStatus ?? 'unknown';
          if (advert.state === 'loading') {
            emit(AdEvent.loadFailed, id, 0, status);
            adverts.delete(id); // the game keeps nothing of a failed load
          } else if (advert.state === 'showing') {
            // Shown and ended without afterAd: a view or a dismissal is a close, anything else a
            // failure to open.
            if (status === 'viewed' || status === 'dismissed') finish(id, AdEvent.closed);
            else finish(id, AdEvent.openFailed, status);
          }
        },
      });
    },
    show(id) {
      const advert = adverts.get(id);
      try {
        advert.showAd();
      } catch (e) {
        finish(id, AdEvent.openFailed, String(e?.message ?? e));
      }
    },
  };

  const demo = {
    init() {
      becomeReady();
    },
    load(id) {
      Object.assign(adverts.get(id), { state: 'held' });
      emit(AdEvent.loaded, id, 0, 'demo advert');
    },
    show(id) {
      // A modal dialog: the game behind it is inert, and the focus goes back there when it closes.
      const card = doc.createElement('dialog');
      card.className = 'demo-ad';
      card.setAttribute('aria-labelledby', 'demo-ad-title');
      card.innerHTML =
        '<p class="demo-ad-badge">Demo</p><h2 id="demo-ad-title">Demo advert</h2>' +
        '<p class="demo-ad-text">No real advert is shown here: this card stands in for one. Watch the countdown to the end to earn the reward.</p>' +
        '<p class="demo-ad-count" aria-live="polite"></p>' +
        '<button type="button" class="demo-ad-close">Close</button>';
      const count = card.querySelector('.demo-ad-count');
      const close = card.querySelector('.demo-ad-close');
      const started = win.performance.now();
      const tick = () => {
        const left = placement.demoSeconds - (win.performance.now() - started) / 1000;
        if (left > 0) {
          count.textContent = `Reward in ${Math.ceil(left)} s`;
          return;
        }
        win.clearInterval(timer);
        count.textContent = 'Reward earned. Close the advert to go on.';
        card.classList.add('demo-ad-done');
        emit(AdEvent.reward, id);
      };
      const timer = win.setInterval(tick, 100);
      const end = () => {
        win.clearInterval(timer);
        card.close();
        card.remove();
        doc.dispatchEvent(new win.Event('tycoon:modal'));
        finish(id, AdEvent.closed);
      };
      close.addEventListener('click', end);
      card.addEventListener('keydown', (event) => {
        // The card's Escape closes the card, not the game's panels behind it.
        if (event.key === 'Escape') {
          event.stopPropagation();
          event.preventDefault();
          end();
        }
        // Its one button keeps the keys: nothing behind the card is in reach.
        if (event.key === 'Tab') {
          event.preventDefault();
          close.focus({ preventScroll: true });
        }
      });
      // A close request without a key (a phone's back gesture) closes it as Escape does.
      card.addEventListener('cancel', (event) => {
        event.preventDefault();
        end();
      });
      tick();
      doc.body.append(card);
      card.showModal();
      doc.dispatchEvent(new win.Event('tycoon:modal'));
      emit(AdEvent.opened, id);
      emit(AdEvent.impression, id);
    },
  };

  return {
    // The service chosen for this page: the Ad Placement API with a client id, else the demo.
    init(clientId, demoSeconds) {
      // A game screen started again finds the service set up (the API is configured once a page).
      if (placement) {
        if (ready) emit(AdEvent.initialised);
        return;
      }
      placement = clientId ? { ...adPlacement, clientId } : { ...demo, demoSeconds };
      placement.init();
    },
    load() {
      const id = nextId++;
      adverts.set(id, { state: 'loading', showAd: null });
      placement.load(id);
      return id;
    },
    canShow(id) {
      const advert = adverts.get(id);
      return advert?.state === 'held';
    },
    show(id) {
      if (!this.canShow(id)) return;
      adverts.get(id).state = 'showing';
      placement.show(id);
    },
    destroy(id) {
      adverts.delete(id);
    },
    takeEvents() {
      // Asked before every frame; mostly there is nothing.
      return events.length ? events.splice(0) : noEvents;
    },
    // For the browser tests: the adverts the game holds, by state.
    states() {
      return [...adverts.values()].map((a) => a.state);
    },
  };
}
