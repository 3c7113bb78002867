// One album-list fetch: cut the owner text for the selected site, call the
// site's list reader, then publish the count and remember the input.
#include "app/control_ids.h"
#include "app/kestrel_dlg.h"
#include "app/status_texts.h"
#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_kind.h"
#include "web/request_log.h"
#include "web/text_toolkit.h"

namespace kestrel {

namespace list_driver {

namespace {

// A name cleaned into one folder level, ending with a separator when not empty.
QString FolderLevel(QString name)
{
    MakeFileName(name, 0, false);
    if (!name.isEmpty())
        name += u'/';
    return name;
}

// How a list read under `watch` ended, with `albums` listed: why nothing
// came, or why what came may not be all. `taken` is false when the owner
// was refused before any reading.
ListOutcome OutcomeOfList(const ReadWatch &watch, int albums, bool stopped, bool taken)
{
    ListOutcome outcome;
    outcome.albums = albums;
    outcome.stopped = stopped;
    outcome.slowedPages = watch.SlowedPages();
    if (!taken)
        outcome.refusedBy = int(Notice::NeedAddress);
    const WhyEmpty lost = watch.FailedPage();
    const QList<ReadStep> steps = watch.Steps();
    if (outcome.albums == 0 && steps.size() > 1) {
        // Each reader tried says what it found, the one the user meant first.
        outcome.loss = ListOutcome::NothingFound;
        outcome.reason = steps.first().reason;
        outcome.steps = steps;
    } else if (outcome.albums == 0 && watch.Reason().kind != WhyEmpty::Unknown) {
        outcome.loss = ListOutcome::NothingFound;
        outcome.reason = watch.Reason();
    } else if (outcome.albums > 0 && lost.kind != WhyEmpty::Unknown) {
        outcome.loss = ListOutcome::MaybeIncomplete;
        outcome.reason = lost;
    }
    return outcome;
}

} // namespace

} // namespace list_driver

// The driver's side of a site's list steps.
class CKestrelDlg::ListStepsOf final : public ListSteps {
public:
    explicit ListStepsOf(CKestrelDlg &dlg) : dlg_(dlg) {}
    bool Read(int subKind, const QString &owner) override { return dlg_.CallListReader(subKind, owner); }
    bool HasReader(int subKind) const override
    {
        const ReaderPair *pair = dlg_.readers_.Find(dlg_.listKind_.load(), subKind);
        return pair && pair->list;
    }
    int AlbumCount() const override { return dlg_.AlbumCount(); }
    void SetOwnerName(const QString &name) override { dlg_.SetOwnerName(name); }
    void SetSubKind(int subKind) override { dlg_.subKind_ = subKind; }

private:
    CKestrelDlg &dlg_;
};

bool CKestrelDlg::CallListReader(int subKind, const QString &owner)
{
    const ReaderPair *pair = readers_.Find(listKind_.load(), subKind);
    if (!pair || !pair->list) {
        host_.ShowNotice(Notice::Unsupported);
        return false;
    }
    if (ReadWatch *watch = OpenWatch())
        watch->BeginReadStep(listKind_.load(), subKind);
    pair->list(owner, *this);
    return true;
}

void CKestrelDlg::GetListFunc()
{
    ClearForList();

    // Secure addresses are cut like their plain form; readers ask the plain
    // address and follow the site's redirect.
    const QString typed = host_.ControlText(IDC_INPUT).trimmed();
    {
        std::lock_guard lock(fieldsMutex_);
        listOwner_ = typed; // what the album list's download tells of its owner
    }
    const QString owner = PlainAddress(typed);
    if (owner.isEmpty()) {
        host_.ShowNotice(Notice::EmptyInput);
        listStop_ = LIST_IDLE;
        return;
    }

    FetchStarts();
    // What the pages told, for a list that stays empty. A host that says the
    // list's pages come too fast is waited out and the loop slowed; other
    // failures end the list as they come (its outcome tells them).
    ReadWatch watch(
        *this, PageRetryPolicy(retryPauseMs_.load(), listPageBudgetMs_.load()),
        [this] { return listStop_.load() == LIST_STOP; }, ReadWatch::PaceOnly);

    const SiteDescriptor *site = FindSite(listKind_.load());
    const bool taken = owner.contains(QLatin1String("http://")) || (site && site->takesBareOwner);
    if (taken)
        RunListReaders(owner);
    else
        host_.ShowNotice(Notice::NeedAddress);

    SetOwnerName(list_driver::FolderLevel(OwnerName()));
    SetSubFolderName(list_driver::FolderLevel(SubFolderName()));
    host_.WaitForCovers();
    host_.RefreshGrid();

    const int albums = AlbumCount();
    const bool stopped = listStop_.load() == LIST_STOP;
    ListFetchEnded(list_driver::OutcomeOfList(watch, albums, stopped, taken));
}

void CKestrelDlg::ClearForList()
{
    // A running view rebuild walks the album list that is about to go.
    if (previewState_.load() != PREVIEW_IDLE) {
        previewState_ = PREVIEW_STOP;
        if (previewThread_.joinable())
            previewThread_.join();
    }

    host_.SetChecked(IDC_SELECT_ALL, false);
    host_.ResetGrid(preview_.load());
    ClearAlbums();
    siteKind_ = host_.CurrentSite();
    // The owner's own site: a bare number typed while a site is selected
    // that takes no bare owner belongs to the site that does.
    if (const int kind = SiteOfOwner(host_.ControlText(IDC_INPUT), siteKind_.load());
        kind >= 0 && kind != siteKind_.load() && !host_.ControlText(IDC_INPUT).contains(u'/')) {
        host_.SetCurrentSite(kind);
        siteKind_ = kind;
    }
    listKind_ = siteKind_.load();
    SetOwnerName(QString());
    SetSubFolderName(QString());
    {
        std::lock_guard lock(fieldsMutex_);
        lastListOutcome_ = ListOutcome{};
    }
}

void CKestrelDlg::ListFetchEnded(const ListOutcome &outcome)
{
    {
        std::lock_guard lock(fieldsMutex_);
        lastListOutcome_ = outcome;
    }
    if (outcome.loss != ListOutcome::Whole)
        RequestLog::Instance().AddNote(ListOutcomeText(outcome));
    // The history is written before the fetch counts as ended: once it
    // has, the window may start a download, which writes the settings too.
    if (outcome.albums >= 1)
        PushInputHistory(host_.ControlText(IDC_INPUT).trimmed());
    host_.ListFetched(outcome);
    FetchEnds();
}

void CKestrelDlg::RunListReaders(const QString &typed)
{
    const int kind = listKind_.load();
    const SiteDescriptor *site = FindSite(kind);
    if (!site || !readers_.HasSite(kind)) {
        host_.ShowNotice(Notice::Unsupported);
        return;
    }

    ListStepsOf steps(*this);
    const bool read = RunListSteps(*site, readers_.Cutter(kind), typed, steps);

    const QString hint = site->EmptyListHint(subKind_.load());
    if (read && AlbumCount() == 0 && !hint.isEmpty())
        host_.ShowMessage(SiteHintText(hint), QString(), BOX_OK);
}

} // namespace kestrel
