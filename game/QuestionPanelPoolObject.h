/*
 * Pairs one pooled object with its question card, so that waking it takes the question to show.
 */
#pragma once

#include <memory>

#include "core/PoolObject.h"
#include "data/Question.h"
#include "platform/base/Object.h"

class QuestionPanel;
class QuestionPanelPool;

class QuestionPanelPoolObject
    : public CORE::PoolObject<QuestionPanelPool, QuestionPanelPoolObject, std::shared_ptr<const Question>> {
public:
    /* The leading :: is needed because this member hides the class name. */
    Engine::Handle<::QuestionPanel> QuestionPanel;

    void WakeUp(const std::shared_ptr<const Question>& question) override;
    void Sleep() override;

protected:
    void SetReferences() override;
};
