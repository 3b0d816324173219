// The two translations between werift's session descriptions and mediasoup-client's transport signalling.
//
// mediasoup-client never signals SDP: it expects a selective-forwarding unit that is an ICE-lite agent and
// describes a transport by ICE parameters, candidates and a DTLS fingerprint, and it answers only with its own
// DTLS parameters and the RTP parameters of each producer. werift, built with `iceLite`, fits that role once
// (1) its local offer is read into transport parameters, and (2) an answer is written in the browser's name
// from what the client did send. The browser's ICE credentials are never known: an ICE-lite agent only answers
// the browser's connectivity checks, which carry werift's own credentials, so placeholders serve.

/** Transport parameters (ICE, candidates, DTLS) of a werift local description, for `voice:create-transport`. */
export function transportParametersFromSdp(sdp, { address = '127.0.0.1' } = {}) {
  const lines = sdp.split(/\r?\n/)
  const value = (prefix) => lines.find((l) => l.startsWith(prefix))?.slice(prefix.length).trim()
  const usernameFragment = value('a=ice-ufrag:')
  const password = value('a=ice-pwd:')
  const fingerprint = value('a=fingerprint:')
  if (!usernameFragment || !password || !fingerprint) throw new Error('incomplete local description')
  const [algorithm, fingerprintValue] = fingerprint.split(/\s+/)

  const seen = new Set()
  const iceCandidates = []
  for (const line of lines) {
    if (!line.startsWith('a=candidate:')) continue
    const [foundation, , protocol, priority, ip, port, , type] = line.slice('a=candidate:'.length).split(/\s+/)
    // Chromium refuses werift's TCP candidate, and only the loopback address is reachable from the same
    // machine in every network set-up the stand-in runs in (a loopback-only namespace included).
    if (protocol.toLowerCase() !== 'udp' || type !== 'host' || ip !== address) continue
    const key = `${ip}:${port}`
    if (seen.has(key)) continue
    seen.add(key)
    iceCandidates.push({
      foundation,
      priority: Number(priority),
      address: ip,
      ip,
      protocol: 'udp',
      port: Number(port),
      type: 'host',
    })
  }
  if (iceCandidates.length === 0) throw new Error(`no UDP host candidate on ${address}`)
  return {
    iceParameters: { usernameFragment, password, iceLite: true },
    iceCandidates,
    // The browser always takes the DTLS client role; werift answers as the server.
    dtlsParameters: { role: 'server', fingerprints: [{ algorithm, value: fingerprintValue }] },
  }
}

/** The m-sections of a description in order: {kind, mid}. */
export function mediaSections(sdp) {
  const sections = []
  for (const line of sdp.split(/\r?\n/)) {
    if (line.startsWith('m=')) sections.push({ kind: line.slice(2).split(' ')[0], mid: null })
    else if (line.startsWith('a=mid:') && sections.length > 0) sections[sections.length - 1].mid = line.slice(6).trim()
  }
  return sections
}

function pickFingerprint(dtlsParameters) {
  const fingerprints = Array.isArray(dtlsParameters?.fingerprints) ? dtlsParameters.fingerprints : []
  const usable = fingerprints.filter(
    (f) => typeof f?.algorithm === 'string' && typeof f?.value === 'string' && /^[0-9A-Fa-f:]+$/.test(f.value),
  )
  return usable.find((f) => f.algorithm.toLowerCase() === 'sha-256') ?? usable[0] ?? null
}

/** Whether DTLS parameters from a client carry a fingerprint an answer can be written with. */
export function hasUsableFingerprint(dtlsParameters) {
  return pickFingerprint(dtlsParameters) !== null
}

/**
 * The answer werift is given in the browser's name.
 * `sections`: one per m-section of werift's offer, in order: {mid, kind, direction ("sendonly": the browser
 * sends, "recvonly": it receives, "inactive"), payloadType, codecName, clockRate, channels, fmtp, rtcpFeedback
 * (list of {type, parameter}), extensions (list of {id, uri}), ssrc and cname of what the browser sends}.
 */
export function buildBrowserAnswer({ dtlsParameters, iceUfrag, icePwd, sections }) {
  const fingerprint = pickFingerprint(dtlsParameters)
  if (!fingerprint) throw new Error('no usable DTLS fingerprint')
  const out = [
    'v=0',
    'o=- 1 1 IN IP4 127.0.0.1',
    's=-',
    't=0 0',
    `a=group:BUNDLE ${sections.map((s) => s.mid).join(' ')}`,
    'a=msid-semantic: WMS *',
  ]
  for (const s of sections) {
    out.push(
      `m=${s.kind} 9 UDP/TLS/RTP/SAVPF ${s.payloadType}`,
      'c=IN IP4 0.0.0.0',
      'a=rtcp:9 IN IP4 0.0.0.0',
      `a=ice-ufrag:${iceUfrag}`,
      `a=ice-pwd:${icePwd}`,
      `a=fingerprint:${fingerprint.algorithm} ${fingerprint.value}`,
      'a=setup:active',
      `a=mid:${s.mid}`,
      `a=${s.direction}`,
      'a=rtcp-mux',
      'a=rtcp-rsize',
      `a=rtpmap:${s.payloadType} ${s.codecName}/${s.clockRate}${s.channels ? `/${s.channels}` : ''}`,
    )
    if (s.fmtp) out.push(`a=fmtp:${s.payloadType} ${s.fmtp}`)
    for (const fb of s.rtcpFeedback ?? []) {
      out.push(`a=rtcp-fb:${s.payloadType} ${fb.type}${fb.parameter ? ` ${fb.parameter}` : ''}`)
    }
    for (const ext of s.extensions ?? []) out.push(`a=extmap:${ext.id} ${ext.uri}`)
    if (s.ssrc !== undefined && s.ssrc !== null) out.push(`a=ssrc:${s.ssrc} cname:${s.cname || 'korvex'}`)
  }
  return `${out.join('\r\n')}\r\n`
}

/** Opus fmtp text from mediasoup-client's codec parameters object. */
export function fmtpFromParameters(parameters) {
  if (!parameters || typeof parameters !== 'object') return ''
  return Object.entries(parameters)
    .filter(([k, v]) => /^[\w-]+$/.test(k) && (typeof v === 'number' || (typeof v === 'string' && /^[\w.-]*$/.test(v))))
    .map(([k, v]) => `${k}=${v}`)
    .join(';')
}
