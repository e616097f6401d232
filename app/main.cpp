#include "platform/Log.h"

int main()
{
    Engine::Log::Info("Quorvane: nothing to show yet.");
    return 0;
}
