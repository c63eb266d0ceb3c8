// Unit tests of components, controls, forms and the application object on the
// headless host: ownership, key and mouse delivery, the edit box, buttons,
// form creation, closing and the default error handling.
#include "HeadlessApp.h"

#include "Exceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ------------------------------------------------------------ ownership

struct TLogged : TComponent {
    // Log is a reference, so the vector must outlive the component, whose destructor appends to
    // it.
    TLogged(TComponent* Owner, std::vector<int>& L, int Id) : TComponent(Owner), Log(L), Id(Id) {}
    ~TLogged() override { Log.push_back(Id); }
    std::vector<int>& Log;
    int Id;
};

// The base part is complete when the body throws, so the language still runs ~TComponent, and
// whatever the base constructor did with the owner has to be undone there.
struct TFailingComponent : TComponent {
    explicit TFailingComponent(TComponent* Owner) : TComponent(Owner) { throw std::runtime_error("no"); }
};

TEST(ComponentTest, OwnerDeletesOwnedNewestFirstAndSurvivesAFailedConstruction)
{
    std::vector<int> Log;
    auto* Owner = new TComponent(nullptr);
    new TLogged(Owner, Log, 1);
    auto* Second = new TLogged(Owner, Log, 2);
    new TLogged(Owner, Log, 3);
    EXPECT_THROW(new TFailingComponent(Owner), std::runtime_error);
    // The failed component must not count, or the owner would later delete an object that no
    // longer exists.
    EXPECT_EQ(Owner->ComponentCount(), 3);
    delete Second; // leaves its owner's list
    EXPECT_EQ(Owner->ComponentCount(), 2);
    delete Owner;
    // 2 comes from the explicit delete. The owner then deletes the remaining two, 3 before 1.
    EXPECT_EQ(Log, (std::vector<int>{2, 3, 1}));
}

// --------------------------------------------------------- form fixture

// The name panel of the game's form: a panel with an edit box and a hidden
// button, over the display.
class TPanelForm : public TTestForm {
public:
    // Positions of the edit box are relative to its parent panel, so its corner lies at (304 + 64,
    // 248 + 48) = (368, 296) in the window. The mouse test builds its pointer position from the
    // same numbers.
    explicit TPanelForm(TComponent* AOwner) : TTestForm(AOwner)
    {
        Panel = new TPanel(this);
        Panel->Left = 304;
        Panel->Top = 248;
        Panel->Width = 241;
        Panel->Height = 73;
        Edit = new TEdit(this);
        Edit->SetParent(Panel);
        Edit->Left = 64;
        Edit->Top = 48;
        Edit->Width = 121;
        Edit->Height = 19;
        // Counted in characters, not bytes: the five letters of the starting text leave room for
        // ten more.
        Edit->MaxLength = 15;
        Edit->Text = "Игрок";
        Button = new TButton(this);
        Button->SetParent(Panel);
        Button->SetVisible(false);
    }
    // Plain pointers, since each control is created with the form as its owner and is deleted
    // along with it.
    TPanel* Panel = nullptr;
    TEdit* Edit = nullptr;
    TButton* Button = nullptr;
};

// Each test gets a fresh application with the panel form already shown. The handlers write every
// key they see to Keys, so a test can compare both the receivers and their order. A test that
// assigns its own OnKeyDown to the form replaces the logging one.
class FormsTest : public ::testing::Test {
protected:
    FormsTest()
    {
        // CreateForm takes the class to build from the pointer's type and fills in Form, so
        // everything that uses Form has to come after it.
        Env.App.CreateForm(Form);
        // The window keeps its starting size: the display stays finalised.
        Form->Draw->AutoInitialize = false;
        Env.App.ShowMainForm();
        Form->OnKeyDown = [this](TObject* Sender, std::uint16_t& Key, TShiftState Shift) {
            EXPECT_EQ(Sender, Form);
            Keys.push_back("form " + std::to_string(Key) + (Shift.Contains(TShiftFlag::ssAlt) ? " alt" : ""));
        };
        // This handler leaves out the shift state, so an Alt key reads "form 13 alt" but plain
        // "edit 13" in the log.
        Form->Edit->OnKeyDown = [this](TObject* Sender, std::uint16_t& Key, TShiftState) {
            EXPECT_EQ(Sender, Form->Edit);
            Keys.push_back("edit " + std::to_string(Key));
        };
    }
    // Posts and dispatches in one step, so the handlers have run by the time it returns. Tests
    // that need several events waiting in the queue post to the host directly instead.
    void Key(std::uint16_t Code, TShiftState Shift = {})
    {
        Env.Host->PostKeyDown(Code, Shift);
        Env.App.ProcessMessages();
    }

    THeadlessApp Env;
    // Created through Env.App and never deleted here, so it is valid only as long as Env.
    TPanelForm* Form = nullptr;
    std::vector<std::string> Keys;
};

TEST_F(FormsTest, WindowStartsCentredWithTheFormsClientSize)
{
    EXPECT_EQ(Form->ClientWidth(), 643);
    EXPECT_EQ(Form->ClientHeight(), 478);
    // Integer division drops the half pixel: 381 / 2 gives 190. The top is 290 / 2 = 145.
    EXPECT_EQ(Env.Host->WindowLeft(), (1024 - 643) / 2);
    EXPECT_EQ(Env.Host->WindowTop(), (768 - 478) / 2);
    Form->SetCaption("Other");
    EXPECT_EQ(Env.Host->Caption(), "Other");
}

TEST_F(FormsTest, KeyPreviewGivesTheFormEveryKeyBeforeTheFocusedControl)
{
    Key(VK::Escape); // no control has the focus: the form alone, once
    Form->Edit->SetFocus();
    ASSERT_TRUE(Form->Edit->Focused());
    Key(VK::Return, TShiftFlag::ssAlt);
    // Without the preview only the focused control gets the key, hence the single "edit 27" at the
    // end of the expected log.
    Form->KeyPreview = false;
    Key(VK::Escape);
    EXPECT_EQ(Keys, (std::vector<std::string>{"form 27", "form 13 alt", "edit 13", "edit 27"}));
}

TEST_F(FormsTest, ClearedKeyGoesNoFurther)
{
    Form->Edit->SetFocus();
    // The key code is passed by reference, and setting it to 0 is how a handler swallows the key.
    // Backspace is the test key because it would otherwise remove the last letter, so the
    // unchanged text shows that the box's built-in editing was skipped as well as its handler.
    Form->OnKeyDown = [this](TObject*, std::uint16_t& Key, TShiftState) {
        Keys.push_back("form");
        Key = 0;
    };
    Key(VK::Back);
    EXPECT_EQ(Keys, (std::vector<std::string>{"form"}));
    EXPECT_EQ(Form->Edit->Text, "Игрок");
}

TEST_F(FormsTest, AltF4ReachesTheKeyHandlersThenClosesWithStatusZero)
{
    Form->Edit->SetFocus();
    Key(VK::F4); // without Alt: an ordinary key
    EXPECT_FALSE(Env.App.Terminated());
    Key(VK::F4, TShiftFlag::ssAlt);
    // Both handlers still see the closing key, which means the close comes after normal delivery.
    // The last "edit 115" belongs to the Alt press.
    EXPECT_EQ(Keys, (std::vector<std::string>{"form 115", "edit 115", "form 115 alt", "edit 115"}));
    EXPECT_TRUE(Env.App.Terminated());
    EXPECT_EQ(Env.App.ExitCode(), 0);
}

TEST_F(FormsTest, CloseCommandEndsTheApplicationAndTheLoop)
{
    // Both events wait in the queue before the loop starts. The close is taken first, so the
    // Escape behind it must stay undelivered.
    Env.Host->PostClose();
    Env.Host->PostKeyDown(VK::Escape, {});
    Env.App.Run(); // shows the form (already shown), dispatches, ends
    EXPECT_TRUE(Env.App.Terminated());
    EXPECT_EQ(Env.App.ExitCode(), 0);
    EXPECT_TRUE(Keys.empty()); // nothing is dispatched after the close
    Env.App.Run();             // terminated before it started: returns at once
}

TEST_F(FormsTest, HiddenButtonClickRunsItsHandlerWithTheButtonAsSender)
{
    Form->Button->Click(); // no handler: nothing
    TObject* Sender = nullptr;
    int Clicks = 0;
    // Click is called from code and does not depend on the button being visible, which is how the
    // hidden button can serve as a command.
    Form->Button->OnClick = [&](TObject* S) {
        Sender = S;
        ++Clicks;
    };
    Form->Button->Click();
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Sender, Form->Button);
    EXPECT_FALSE(Form->Button->Visible());
}

TEST_F(FormsTest, FocusFollowsVisibility)
{
    // Only the panel is hidden. The edit box keeps its own visible flag, so taking the focus has
    // to look at the parents as well.
    Form->Panel->SetVisible(false);
    Form->Edit->SetFocus(); // a hidden box cannot take the focus
    EXPECT_FALSE(Form->Edit->Focused());
    Form->Panel->SetVisible(true);
    Form->Edit->SetFocus();
    EXPECT_TRUE(Form->Edit->Focused());
    Form->Panel->SetVisible(false); // hiding the panel takes the focus away
    EXPECT_FALSE(Form->Edit->Focused());
    // The focus is dropped altogether and does not move to another control.
    EXPECT_EQ(Form->ActiveControl(), nullptr);
}

TEST_F(FormsTest, MouseGoesToTheVisibleControlUnderThePointer)
{
    int DisplayPresses = 0;
    Form->Draw->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++DisplayPresses; };
    // A press on the edit box (inside the visible panel) focuses it and does
    // not reach the display beneath.
    Env.Host->PostMouseMove(304 + 64 + 5, 248 + 48 + 5);
    // The press carries no position and goes where the last move left the pointer: (373, 301),
    // inside the box that spans 121 by 19 pixels from (368, 296).
    Env.Host->PostMouseDown(TMouseButton::mbLeft);
    Env.App.ProcessMessages();
    EXPECT_TRUE(Form->Edit->Focused());
    EXPECT_EQ(DisplayPresses, 0);
    // With the panel hidden the display gets the press.
    Form->Panel->SetVisible(false);
    // The pointer has not moved since the first press, so the hidden panel is the only difference.
    Env.Host->PostMouseDown(TMouseButton::mbLeft);
    Env.App.ProcessMessages();
    EXPECT_EQ(DisplayPresses, 1);
}

TEST_F(FormsTest, EditBoxTypesAndDeletesWholeCharacters)
{
    enum class Op { Type, Key };
    // Text matters only for Type steps and Code only for Key steps; the other one is a filler.
    struct Step {
        Op Kind;
        std::string Text;
        std::uint16_t Code;
    };
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
        const char* Expected;
    };
    // In the length case the five starting letters plus the ten characters of "Ёлка-палка" make
    // 15, so the following space is already refused. "\xc2\x85" is valid UTF-8 for U+0085, a
    // control character beyond ASCII, while "\xd0" is a lead byte without its continuation. In the
    // caret case "1" goes in front of "И", Right steps over "И" before "2" is typed, and End with
    // Left puts "3" in front of the last "к".
    const Case Cases[] = {
        {"types at the end", {{Op::Type, "ab", 0}}, "Игрокab"},
        {"stops at 15 characters, counted as code points",
         {{Op::Type, "Ёлка-палка и снег", 0}}, "ИгрокЁлка-палка"},
        {"refuses control characters",
         {{Op::Type, "\t\r\n\x1b\x7f", 0}, {Op::Type, "\xc2\x85", 0}, {Op::Type, "x", 0}}, "Игрокx"},
        {"refuses bytes that are not UTF-8", {{Op::Type, "\xff", 0}, {Op::Type, "\xd0", 0}}, "Игрок"},
        {"backspace removes one whole character", {{Op::Key, "", VK::Back}, {Op::Key, "", VK::Back}}, "Игр"},
        {"caret moves and inserts inside",
         {{Op::Key, "", VK::Home}, {Op::Type, "1", 0}, {Op::Key, "", VK::Right}, {Op::Type, "2", 0},
          {Op::Key, "", VK::End}, {Op::Key, "", VK::Left}, {Op::Type, "3", 0}},
         "1И2гро3к"},
        {"delete removes the character after the caret",
         {{Op::Key, "", VK::Home}, {Op::Key, "", VK::Delete}, {Op::Key, "", VK::End}, {Op::Key, "", VK::Delete}},
         "грок"},
        {"backspace at the start and delete at the end do nothing",
         {{Op::Key, "", VK::Home}, {Op::Key, "", VK::Back}, {Op::Key, "", VK::End}, {Op::Key, "", VK::Delete}},
         "Игрок"},
    };
    for (const Case& C : Cases) {
        Form->Edit->Text = "Игрок";
        // Hiding the panel takes the focus away, so the SetFocus below is a real change of focus
        // and the caret left by the previous case cannot carry over.
        Form->Panel->SetVisible(false);
        Form->Panel->SetVisible(true);
        Form->Edit->SetFocus(); // the caret goes after the text
        for (const Step& S : C.Steps) {
            if (S.Kind == Op::Type)
                Env.Host->PostText(S.Text);
            else
                Env.Host->PostKeyDown(S.Code, {});
        }
        // All steps of a case are queued first and handled here in the order posted, so text and
        // key events must keep their order relative to each other.
        Env.App.ProcessMessages();
        EXPECT_EQ(Form->Edit->Text, C.Expected) << C.Name;
    }
}

TEST_F(FormsTest, TypingNeedsTheFocus)
{
    // The fixture never focuses the box, so the typed text has no receiver and is dropped.
    Env.Host->PostText("abc");
    Env.App.ProcessMessages();
    EXPECT_EQ(Form->Edit->Text, "Игрок");
}

TEST_F(FormsTest, ExceptionFromADispatchedHandlerIsReportedAndTheLoopGoesOn)
{
    // The throw comes before the log entry, so "form 27" never appears. The Return queued behind
    // it must still arrive, which requires the exception to be caught for each event and not
    // around the whole loop.
    Form->OnKeyDown = [this](TObject*, std::uint16_t& Key, TShiftState) {
        if (Key == VK::Escape)
            throw EStringListError(7);
        Keys.push_back("form " + std::to_string(Key));
    };
    // The report is printed during ProcessMessages, so the capture must start before it.
    testing::internal::CaptureStdout();
    Env.Host->PostKeyDown(VK::Escape, {});
    Env.Host->PostKeyDown(VK::Return, {});
    Env.App.ProcessMessages();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error: List index out of bounds (7)\n");
    EXPECT_EQ(Keys, (std::vector<std::string>{"form 13"}));
}

TEST(ApplicationTest, HandleExceptionPrintsOneLineWithTheFullStopRule)
{
    THeadlessApp Env;
    struct Case {
        std::string Message;
        std::string Line;
    };
    // A full stop is added after a letter but not after a full stop, a closing bracket or an empty
    // message. The Cyrillic case ends in a byte outside ASCII, so a test for ASCII letters alone
    // would miss it.
    const Case Cases[] = {
        {"Bitmap image is not valid", "error: Bitmap image is not valid.\n"},
        {"Stream read error.", "error: Stream read error.\n"},
        {"Display mode cannot be changed (800x600 16bit)", "error: Display mode cannot be changed (800x600 16bit)\n"},
        {"Имя Игрок", "error: Имя Игрок.\n"},
        {"", "error: \n"},
    };
    for (const Case& C : Cases) {
        testing::internal::CaptureStdout();
        Env.App.HandleException(Exception(C.Message));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), C.Line) << C.Message;
    }
    testing::internal::CaptureStdout();
    Env.App.HandleException(std::runtime_error("plain"));
    // The box title does not reach the output; the text follows the same full stop rule.
    Env.App.ShowErrorBox("Application Error", "boom");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error: plain.\nerror: boom.\n");
}

// A form whose construction records what the reference held and may fail.
class TProbeForm : public TForm {
public:
    // CreateForm passes the constructor nothing but the owner, so the test talks to it through
    // static members. Reference must be set before any TProbeForm is built, because the
    // constructor reads through it.
    static inline TProbeForm** Reference = nullptr;
    static inline bool SawItself = false;
    static inline bool Fail = false;
    explicit TProbeForm(TComponent* AOwner) : TForm(AOwner)
    {
        // True only if the caller's pointer was already set when the constructor started to run,
        // so handlers called during construction can use it.
        SawItself = *Reference == this;
        // Two failures are told apart here: an exception in the OnCreate handler is only reported,
        // while one thrown by the constructor itself reaches the caller of CreateForm.
        OnCreate = [](TObject*) { throw EConvertError("x"); };
        DoCreate(); // reported; construction goes on
        if (Fail)
            throw EReadError();
    }
};

TEST(ApplicationTest, CreateFormSetsTheReferenceFirstAndResetsItOnFailure)
{
    THeadlessApp Env;
    TProbeForm* Form = nullptr;
    TProbeForm::Reference = &Form;

    TProbeForm::Fail = true;
    testing::internal::CaptureStdout();
    EXPECT_THROW(Env.App.CreateForm(Form), EReadError);
    // Only the handler's error is printed. EReadError goes to the caller and leaves no line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error: 'x' is not a valid integer value.\n");
    EXPECT_TRUE(TProbeForm::SawItself);
    // A failed form must leave nothing behind: no pointer to freed memory, no main form and no
    // entry in the application's component list.
    EXPECT_EQ(Form, nullptr);
    EXPECT_EQ(Env.App.MainForm(), nullptr);
    EXPECT_EQ(Env.App.ComponentCount(), 0);

    TProbeForm::Fail = false;
    // Cleared so that the check below cannot pass on the value left by the first attempt.
    TProbeForm::SawItself = false;
    // The OnCreate handler throws again on this run; the capture only keeps its report out of the
    // test output.
    testing::internal::CaptureStdout();
    Env.App.CreateForm(Form);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(TProbeForm::SawItself);
    ASSERT_NE(Form, nullptr);
    EXPECT_EQ(Env.App.MainForm(), Form);
    EXPECT_TRUE(Env.Host->HasWindow());

    // Closing the main form ends the application with status 0.
    Form->Close();
    EXPECT_TRUE(Env.App.Terminated());
    EXPECT_EQ(Env.App.ExitCode(), 0);
}

TEST(ApplicationTest, ConstructedApplicationTakesOverTheGlobalAndGivesItBack)
{
    TApplication* Before = Application;
    {
        // The inner block ends the application's life before the last check, which looks at what
        // its destructor put back.
        THeadlessApp Env;
        EXPECT_EQ(Application, &Env.App);
    }
    EXPECT_EQ(Application, Before);
}

} // namespace
