// One tab plays the game at a time. The playing tab holds a lock of the
// browser's (Web Locks) for as long as it is open; a tab that finds the lock
// held asks on a channel the tabs share (BroadcastChannel) whether a tab
// answers for it: if one does, this tab says the game is open in another tab
// and offers to play here instead; if none does, the lock is a page going
// away (this tab's own, reloaded) and this tab waits the moment for it. A tab
// that takes over asks the playing one to stop: that one writes its last
// save, stops saving, says so and lets the lock go; the new one then reloads,
// so that it plays the newest saved game. Whatever the tabs do, a write-back
// is undone when another tab has saved since this one loaded (web_library.js).
// Without the lock or the channel (an older browser), every tab plays, held
// back by that check alone.
mergeInto(LibraryManager.library, {
  $TABS__deps: ['$WEB'],
  $TABS: {
    NAME: 'escape-night-cafe',  // the lock's and the channel's
    channel: null,
    playing: false,
    answered: false,
    release: null,  // lets the lock go

    start: function() {
      Module['onPageLanguage'] = TABS.sayWords;
      if (!navigator.locks || typeof BroadcastChannel != 'function') return WEB.setSaving(true);
      TABS.channel = new BroadcastChannel(TABS.NAME);
      TABS.channel.onmessage = function(e) { TABS.heard(e.data); };
      document.getElementById('play-here').addEventListener('click', TABS.takeOver);
      navigator.locks.request(TABS.NAME, {ifAvailable: true}, function(lock) {
        if (lock) return TABS.hold();
        TABS.ask();
        return null;
      });
    },

    hold: function() {
      TABS.playing = true;
      TABS.show(null);
      WEB.setSaving(true);
      return new Promise(function(resolve) { TABS.release = resolve; });
    },

    // A tab that plays answers within a few frames, even on a slow phone.
    ask: function() {
      TABS.channel.postMessage('who plays?');
      setTimeout(function() {
        if (TABS.answered) {
          WEB.setSaving(false);
          TABS.show('elsewhere');
        } else {
          navigator.locks.request(TABS.NAME, TABS.hold);
        }
      }, 250);
    },

    heard: function(message) {
      if (message == 'who plays?' && TABS.playing) TABS.channel.postMessage('I play');
      else if (message == 'I play' && !TABS.playing) TABS.answered = true;
      else if (message == 'play there' && TABS.playing) TABS.giveUp();
    },

    giveUp: function() {
      TABS.playing = false;
      WEB.stopSaving(function() {
        TABS.show('stopped');
        if (TABS.release) TABS.release();
        TABS.release = null;
      });
    },

    takeOver: function() {
      document.getElementById('play-here').disabled = true;
      if (TABS.channel) TABS.channel.postMessage('play there');
      var reload = function() {
        location.reload();
        return new Promise(function() {});  // held until the page goes
      };
      if (navigator.locks) navigator.locks.request(TABS.NAME, reload);
      else reload();
    },

    // The card over the game: 'elsewhere' (another tab plays), 'stopped'
    // (another tab took over), 'newer' (a newer game was saved than the one
    // this tab plays), or null; its words in the page's language
    // (shell.html), said again when that changes.
    WORDS: {elsewhere: 'page.tab_elsewhere', stopped: 'page.tab_stopped', newer: 'page.tab_newer'},
    shown: null,
    show: function(why) {
      var card = document.getElementById('elsewhere');
      card.style.display = why ? 'flex' : 'none';
      TABS.shown = why;
      if (!why) return;
      TABS.sayWords();
      document.getElementById('play-here').disabled = false;
      Module['tabState'] = why;
    },
    sayWords: function() {
      if (!TABS.shown) return;
      var key = TABS.WORDS[TABS.shown];
      document.getElementById('elsewhere-text').textContent = Module['word'] ? Module['word'](key) : key;
    },
  },
  $TABS__postset: 'TABS.start();',
});
