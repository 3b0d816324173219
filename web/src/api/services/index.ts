// The service catalogue: one object per area of the service. Each method returns the client's promise of
// the response (the caller reads `data`); a value that cannot stand in a request path rejects before any
// request is sent.
export { RoomService } from './RoomService'
export { RoomAccountService } from './RoomAccountService'
export { RootService } from './RootService'
export { PointsService } from './PointsService'
export { VipProfileService } from './VipProfileService'
export { UploadService } from './UploadService'
export { SystemSettingsService } from './SystemSettingsService'
export { CountryService } from './CountryService'
export { ProfileService } from './ProfileService'
export { TicketService } from './TicketService'
export { ShopService } from './ShopService'
export { TicketTypeService } from './TicketTypeService'
export { WithdrawalService } from './WithdrawalService'
