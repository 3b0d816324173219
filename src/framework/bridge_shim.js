// Injected into every page before its own scripts. Only pages of the application's own origin get the
// host object; any other page (a refused navigation that slipped through, a frame) sees nothing.
(function () {
  'use strict';
  if (window.location.protocol !== 'korvex:' || window.location.host !== 'app') return;
  if (window.__KORVEX__) return;

  /*@QWEBCHANNEL@*/

  var pending = new Map();
  var listeners = new Map();
  var channels = new Map();
  var nextCall = 1;
  var nextListener = 1;
  var nextChannel = 1;
  var metadata = { label: null, document: null };
  var bridge = null;

  var ready = new Promise(function (resolve) {
    function connect() {
      if (typeof qt === 'undefined' || !qt.webChannelTransport) {
        setTimeout(connect, 2);
        return;
      }
      new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.korvexBridge;
        metadata.label = bridge.label;
        bridge.reply.connect(onReply);
        bridge.event.connect(onEvent);
        // This document's number: the host answers and streams only to the document that made the call.
        bridge.attach(function (document) {
          metadata.document = document;
          resolve();
        });
      });
    }
    connect();
  });

  function parse(text) {
    try { return JSON.parse(text); } catch (e) { return null; }
  }

  function onReply(id, ok, payload) {
    var call = pending.get(id);
    if (!call) return;
    pending.delete(id);
    var value = parse(payload);
    if (ok) call.resolve(value);
    else call.reject(value);
  }

  function onEvent(name, payload) {
    var data = parse(payload);
    if (name === '__channel') {
      var ch = data && data.document === metadata.document && channels.get(data.id);
      if (ch && typeof ch.onmessage === 'function') ch.onmessage(data.message);
      return;
    }
    var set = listeners.get(name);
    if (!set) return;
    set.forEach(function (handler) {
      try { handler({ event: name, payload: data }); } catch (e) { console.error(e); }
    });
  }

  function invoke(command, args) {
    return ready.then(function () {
      return new Promise(function (resolve, reject) {
        var id = nextCall++;
        pending.set(id, { resolve: resolve, reject: reject });
        bridge.invoke(id, String(command), JSON.stringify(args === undefined ? {} : args), metadata.document);
      });
    });
  }

  // A message channel the host streams into; it crosses the bridge as a handle.
  function Channel(onmessage) {
    this.id = nextChannel++;
    this.onmessage = onmessage || null;
    channels.set(this.id, this);
  }
  Channel.prototype.toJSON = function () { return { __korvexChannel: this.id }; };
  Channel.prototype.close = function () { channels.delete(this.id); };

  function listen(name, handler) {
    var set = listeners.get(name);
    if (!set) { set = new Map(); listeners.set(name, set); }
    var key = nextListener++;
    set.set(key, handler);
    return function unlisten() { set.delete(key); };
  }

  // The window's own frame never leaves the application. The host refuses other addresses as they are asked for,
  // but the engine makes a blank document without asking it: that one is refused here, before the page is lost.
  if (window.navigation && window === window.top) {
    window.navigation.addEventListener('navigate', function (event) {
      var to = null;
      try { to = new URL(event.destination.url); } catch (e) { to = null; }
      if (to && to.protocol === 'korvex:' && to.host === 'app') return;
      if (!event.cancelable) return;
      event.preventDefault();
      console.warn('korvex: refused a navigation to ' + event.destination.url);
    });
  }

  // Frameless windows: pressing on an element marked as a drag region moves the window.
  document.addEventListener('mousedown', function (e) {
    if (e.button !== 0 || !(e.target instanceof Element)) return;
    if (!e.target.hasAttribute('data-korvex-drag-region')) return;
    e.preventDefault();
    invoke('plugin:window|start_dragging').catch(function () {});
  }, true);

  Object.defineProperty(window, '__KORVEX__', {
    value: Object.freeze({
      invoke: invoke,
      Channel: Channel,
      listen: listen,
      metadata: metadata,
      ready: ready,
    }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
