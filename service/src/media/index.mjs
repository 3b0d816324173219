// The forwarding end of the stand-in: the media half of the realtime protocol. The realtime hub creates one
// `createVoiceMedia` with the parts of its rooms it lends (members, floors, room broadcasts), adds its handlers
// to the `voice:*` requests it answers, and tells it when a floor changes and when a member is gone.
export { createVoiceMedia } from './voice.mjs'
export { routerRtpCapabilities } from './rtp.mjs'
