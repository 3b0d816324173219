// The web view's cameras: listing the video inputs and opening one (video only, the chosen device exactly).
export function browserCameraDevices() {
  return {
    listCameras: async (): Promise<MediaDeviceInfo[]> =>
      (await navigator.mediaDevices.enumerateDevices()).filter((d) => d.kind === 'videoinput'),
    openCamera: (deviceId: string): Promise<MediaStream> =>
      navigator.mediaDevices.getUserMedia({
        video: deviceId ? { deviceId: { exact: deviceId } } : true,
        audio: false,
      }),
  }
}
