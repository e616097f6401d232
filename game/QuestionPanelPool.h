/*
 * Binds the generic object pool to question cards, woken with a question.
 */
#pragma once

#include "core/ObjectPool.h"
#include "game/QuestionPanelPoolObject.h"

class QuestionPanelPool
    : public CORE::ObjectPool<QuestionPanelPool, QuestionPanelPoolObject, std::shared_ptr<const Question>> {};
