// Pages from memory for the reader kit's fetcher, with a cap on the
// requests it answers: a page loop that does not end fails the test at the
// cap instead of running until the test's time limit.
//
//     CappedPageFeed feed([](const QString &url) -> std::optional<QByteArray> { ... }, 50);
//     ... run the loop ...
//     EXPECT_EQ(feed.Asked(), QStringList{...});
#pragma once

#include "sites/reader_kit.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace kestrel::test {

class CappedPageFeed {
public:
    // `page` gives the body for an address, or nothing for a failed fetch.
    using PageOf = std::function<std::optional<QByteArray>(const QString &url)>;

    CappedPageFeed(PageOf page, int cap)
            : asked_(std::make_shared<QStringList>()),
              feed_([page = std::move(page), cap, asked = asked_](const URLRequest &request, CURLSource &answer) {
                  asked->append(request.url);
                  if (asked->size() > cap) {
                      ADD_FAILURE() << "more than " << cap << " requests; the last: " << request.url.toStdString();
                      return false;
                  }
                  const std::optional<QByteArray> body = page(request.url);
                  if (!body)
                      return false;
                  answer.headers = QStringLiteral("HTTP/1.1 200 OK\r\n\r\n");
                  answer.body = *body;
                  return true;
              })
    {}

    // Every address asked, in order.
    const QStringList &Asked() const { return *asked_; }

private:
    std::shared_ptr<QStringList> asked_;
    ScopedPageFeed feed_;
};

} // namespace kestrel::test
