/*
 * Closes the dialog and opens a store link built from a build setting and the escaped package
 * identifier.
 */
#include "ui/RateUsDialog.h"

#include "platform/net/WebRequest.h"
#include "platform/services/Application.h"
#include "platform/services/Settings.h"

void RateUsDialog::Rate()
{
    CloseDialog();
    Engine::Application::OpenURL(StoreAppLink());
}

std::string RateUsDialog::StoreAppLink()
{
    return Engine::Settings::Get("StoreAppLink") + "?id=" + Engine::WebRequest::EscapeURL(Engine::Application::Identifier());
}
