#include "online/JavaErrorHandler.h"

#include "engine/base/Log.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"

namespace vm {

JavaErrorHandler::JavaErrorHandler(JavaAdapterClient& client)
    : _client(client),
      _subscription(client.OnError.Subscribe([this](const BaseData& data) { OnError(data); })) {}

std::string JavaErrorHandler::GetErrorString(const BaseData& data) {
    return "Error " + std::string(ToString(data.Error.value_or(Error::None))) + ", Description " +
           data.Description + ", Action " + std::string(ToString(data.Action));
}

void JavaErrorHandler::LogWarning(const BaseData& data) {
    engine::LogWarning("{}", GetErrorString(data));
}

void JavaErrorHandler::LogError(const BaseData& data) {
    engine::LogError("{}", GetErrorString(data));
}

void JavaErrorHandler::OnError(const BaseData& data) {
    const Error error = data.Error.value_or(Error::None);
    switch (error) {
        case Error::None:
        case Error::InvalidName:
        case Error::NotEnoughCoins:
        case Error::BlackList:
            return;
        case Error::UnauthorizedException:
            if (data.Action != Actions::Authorization) return;
            // Keys the service does not know (it lost its records, or is another service) stay: they
            // are the player's coins, looks and worlds wherever they are known, and the next link signs
            // in with them again. The player is told (the dialog service shows the refusal). Only a
            // game without keys of its own registers.
            if (auto* identity = _client.Identity(); identity && identity->PlayerRegistered()) {
                engine::LogWarning("{}: the stored player is kept", GetErrorString(data));
                return;
            }
            _client.SendRegistrationRequest();
            return;
        case Error::AlreadyExist:
            if (data.Action != Actions::AuthorizationUpdate) return;
            if (auto* identity = _client.Identity()) identity->ClearJavaPlayerDataPrefs();
            _client.SendAuthorizationRequest();
            return;
        case Error::InvalidParameter:
            if (data.Action == Actions::AddPermission) {
                LogWarning(data);
                return;
            }
            LogError(data);
            return;
        default:
            LogError(data);
            return;
    }
}

}  // namespace vm
