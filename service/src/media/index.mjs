// The forwarding end of the stand-in: the media half of the realtime protocol. The realtime hub creates one
// `createVoiceMedia` with the parts of its rooms it lends (members, floors, room broadcasts), adds its handlers
// to the `voice:*` requests it answers, and tells it when a floor changes and when a member is gone. The
// webcams reach the same transports through its `forwarder`.
export { createVoiceMedia } from './voice.mjs'
export { createForwarder } from './forwarder.mjs'
export { readProducerRtp } from './transport.mjs'
export { canReceive, routerRtpCapabilities } from './rtp.mjs'
