// Serves Qzone owner 20001 on 127.0.0.1: 2000 pictures of 40 KB, each
// answer held back 20 ms as a distant server would, in one album or shared
// out over several whose picture lists are held back too. Prints the port.
//   album_server [PICTURES [LATENCY_MS [PICTURE_KB [ALBUMS [LIST_LATENCY_MS]]]]]
#include "qzone_fixtures.h"
#include "standin.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int pictures = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int latencyMs = argc > 2 ? std::atoi(argv[2]) : 20;
    const int albums = argc > 4 ? std::atoi(argv[4]) : 1;
    const int listLatencyMs = argc > 5 ? std::atoi(argv[5]) : 0;

    kestrel::test::QzoneFixtureOptions options;
    options.manyCount = pictures;
    options.pictureBytes = (argc > 3 ? std::atoi(argv[3]) : 40) * 1024;
    options.manyAlbums = albums;
    options.photoListDelayMs = listLatencyMs;
    kestrel::test::StandIn server(true);
    kestrel::test::ServeQzone(server, options);

    // Every picture, for any host name (the other downloaders ask
    // 127.0.0.1 directly), after the latency.
    const std::string body = kestrel::test::JpegPicture(options.pictureBytes).toStdString();
    server.Route("", "/m1/*",
                 [body, latencyMs](const kestrel::test::StandInRequest &, kestrel::test::StandInReply &reply) {
                     std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs));
                     reply.contentType = "image/jpeg";
                     reply.body = body;
                 });

    kestrel::test::ServeUntilStopped(server);
    return 0;
}
