// The main program: its application object and language manager.
#include "lang/languagemanager.h"
#include "platform/owl/module.h"

#include <memory>

namespace {

class TKyoApp : public TApplication {
 public:
  TKyoApp() : TApplication("Kyo") {}

  void InitInstance() override {
    language_ = std::make_unique<TC_LanguageManager>(this, "telva.ini");
    // The controller and the handset are not here yet: nothing keeps the
    // program running, so it ends once its set-up is done.
    PostQuitMessage(0);
  }

 private:
  std::unique_ptr<TC_LanguageManager> language_;
};

}  // namespace

extern "C" int WinMain(HINSTANCE, HINSTANCE, LPSTR, int cmdShow) {
  TKyoApp app;
  app.nCmdShow = cmdShow;
  return app.Run();
}
