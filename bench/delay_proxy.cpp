// The delaying loopback proxy on its own, for trying the program at a network
// distance: forwards 127.0.0.1:PORT (printed) to 127.0.0.1:TARGET, adding
// DELAY milliseconds each way, until standard input closes; then prints the
// round trips it saw.
//
//   delay_proxy TARGET DELAY
#include "DelayProxy.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: delay_proxy TARGET_PORT ONE_WAY_DELAY_MS\n");
        return 2;
    }
    bench::DelayProxy proxy(std::atoi(argv[1]));
    if (!proxy.isListening()) {
        std::fprintf(stderr, "delay_proxy: cannot listen on the loopback interface\n");
        return 1;
    }
    proxy.setOneWayDelay(std::chrono::microseconds(static_cast<long long>(std::atof(argv[2]) * 1000)));
    std::printf("%d\n", proxy.port());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line))
        std::printf("round trips: %ld\n", proxy.roundTrips()), std::fflush(stdout);
    std::printf("round trips: %ld\n", proxy.roundTrips());
    return 0;
}
