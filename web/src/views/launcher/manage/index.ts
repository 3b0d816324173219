// The room management panel: the component the launcher's root panel shows, and its installation in the room
// window's administration dialog.
export { default as RoomManagePanel } from './RoomManagePanel.vue'
export { installRoomManagePanel } from './room'
