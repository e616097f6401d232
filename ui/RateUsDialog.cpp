#include "ui/RateUsDialog.h"

#include "platform/Application.h"
#include "platform/Settings.h"

void RateUsDialog::Rate()
{
    CloseDialog();
    Engine::Application::OpenURL(StoreAppLink());
}

std::string RateUsDialog::StoreAppLink()
{
    return Engine::Settings::Get("StoreAppLink") + "?id=" + Engine::Application::Identifier();
}
