#pragma once

// A page on its own with a fresh state, editing enabled, and the request counters marked so a
// queued request tells from none.
#include <gtest/gtest.h>
#include <memory>

#include "support/FakeDialogs.h"
#include "support/QtApp.h"

namespace sw {

template <class PageType, int Rows>
class PageFixture : public ::testing::Test {
protected:
    PageFixture() {
        test::EnsureQApplication();
        st.EditingEnabled = true;
        page = std::make_unique<PageType>(st, dialogs);
        st.RequestIndex = 3;
        st.RequestCount = 0;
        st.RequestedStep = kNoRequestedStep;
    }
    // One display refresh that may fill the editable controls.
    void Show() {
        st.RefreshCountdown = 1;
        page->Refresh();
    }
    bool Queued() const {
        return st.RequestIndex == 0 && st.RequestCount == Rows && st.RequestedStep == 20;
    }
    bool NothingQueued() const {
        return st.RequestIndex == 3 && st.RequestCount == 0 && st.RequestedStep == kNoRequestedStep;
    }

    SwitchState st;
    test::FakeDialogs dialogs;
    std::unique_ptr<PageType> page;
};

}  // namespace sw
