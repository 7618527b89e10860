// The loading screen's set-up: the progress bar and percentage that `LoadingScript` drives while
// the game screen loads. The host opens it first.
#pragma once

class AppHost;

inline constexpr const char* loadingSceneName = "LoadingScene";

void registerLoadingScene(AppHost& host);
